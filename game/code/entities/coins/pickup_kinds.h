#pragma once
// The pickup kinds the coin source knows: the sound each plays when taken and the effect it
// leaves where it was. Any other kind is valid and plays nothing.

#include <boost/shared_ptr.hpp>

#include "Gfx/Process/Process.h"
#include "Gfx/Visible/Visible.h"
#include "services/re/name.h"
#include "world/entity/mortal.h"

namespace tal {

class particle_system;
struct sound_engine;

struct pickup_kind_style {
    // Null for a kind outside the table.
    const char* sound = nullptr;
    const char* effect = nullptr;
};

pickup_kind_style style_of(const re::name& kind);

// A shrunken collector cannot take a weapon.
bool refused_at_scale(const re::name& kind, float collector_scale);

void play_pickup_sound(sound_engine* sounds, const re::name& kind);

// The kind's collect effect, 0.3 above the position, handed to the spawner's owner.
void start_collect_effect(mortal& spawner, const boost::shared_ptr<particle_system>& particles, const re::name& kind,
                          const Ostrel::Matrix<1, 3, float>& position,
                          const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                          const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space);

// The spin of a shown coin, advanced each drawn frame, and the basis it turns the coin by.
float next_spin(float angle);
Ostrel::Matrix<3, 3, float> spin_basis(float angle);
// A random start of the spin, in radians.
float random_spin();

}  // namespace tal
