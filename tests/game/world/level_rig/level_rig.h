#pragma once
// One level's services as its loader holds them, stepped one frame of 1/60 s at a time in the
// order the level runs them: first the world update (entities released last frame go, particles,
// the global then the entity processes, texture scrolling, the body then the trigger collision
// space, the level events), then the locality control with the camera's view. The camera looks
// through the game's perspective; a test moves it with look_at or sets the view itself. draw is
// the level's part of the world draw: the visible space through the sorter under the view.

#include <boost/shared_ptr.hpp>

#include "Gfx/FragmentSorter/FragmentSorter.h"
#include "Gfx/Process/Process.h"
#include "Gfx/View/View.h"
#include "Gfx/Visible/Visible.h"
#include "Solid/Space3.h"
#include "game/world/support/level_owner.h"
#include "world/level_events/event_system.h"
#include "world/level_particles/particle_system.h"
#include "world/locality/locality_control.h"
#include "world/objectives/objectives.h"
#include "world/uv_scroll/uv_scroll.h"

// The game's camera perspective: vertical field of view 45 degrees, 16:9, near 0.5 and far 1000.
Ostrel::Matrix<4, 4, float> game_perspective();

class level_rig {
public:
    level_rig();
    level_rig(const level_rig&) = delete;
    level_rig& operator=(const level_rig&) = delete;

    void step();
    void step(int frames);
    void draw();
    // Frames stepped so far.
    unsigned int frame() const { return m_frame; }

    // Places the camera at the eye looking at the target, as of the next step.
    void look_at(const Ostrel::Matrix<1, 3, float>& eye, const Ostrel::Matrix<1, 3, float>& target);

    level_owner owner;
    boost::shared_ptr<tal::objectives> objectives = tal::make_objectives();
    boost::shared_ptr<tal::locality_control> locality = tal::make_locality_control();
    boost::shared_ptr<tal::uv_scroll> uv_scroll = tal::make_uv_scroll();
    boost::shared_ptr<tal::event_system> events = tal::make_event_system();
    // Its banks are registered but not loaded: a test that plays effects writes them and loads.
    boost::shared_ptr<tal::particle_system> particles = tal::make_particle_system();
    Ostrel::Reference<Ostrel::ProcessSpace> global_processes = Ostrel::ProcessSpace::Create();
    Ostrel::Reference<Ostrel::ProcessSpace> entity_processes = Ostrel::ProcessSpace::Create();
    Ostrel::Reference<Ostrel::VisibleSpace3> visibles = Ostrel::VisibleSpace3::Create();
    Ostrel::Reference<Ostrel::Solid::Space3> bodies = Ostrel::Solid::Space3::Create(200);
    Ostrel::Reference<Ostrel::Solid::Space3> triggers = Ostrel::Solid::Space3::Create(512);
    Ostrel::View view;
    Ostrel::Reference<Ostrel::FragmentSorter> sorter = Ostrel::FragmentSorter::Create(2048, 2048, 131072);

private:
    unsigned int m_frame = 0;
};
