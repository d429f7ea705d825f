// The anvil attacks: an anvil dropped ahead of the avatar where the way is clear, or a charged
// one released further ahead.

#include "entities/anvil/anvil.h"
#include "player/avatar/avatar.h"
#include "player/basis/basis.h"
#include "world/level_particles/one_shot_effect.h"

namespace tal {

using namespace avatar_tuning;

namespace {

// Lifts the probes and the anvil above the avatar's origin by the same height, so what is tested
// is where the anvil goes.
const Ostrel::Matrix<1, 3, float> above{0, anvil_height, 0};

bool blocked(const Ostrel::Reference<Ostrel::Solid::Space3>& space, const Ostrel::Matrix<1, 3, float>& point)
{
    // Without a collision space there is nothing to hit, so the way counts as clear.
    if (!space)
        return false;
    // One slot is enough: only whether something was hit matters, not what.
    Ostrel::Reference<Ostrel::Solid::Object3> hit[1];
    return space->QueryShape(Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, anvil_probe_radius), point, 1, hit, 1) > 0;
}

}  // namespace

// Probes with a sphere in steps along the facing direction, beginning above the avatar itself. The
// first hit leaves a burst at that point and ends the search.
bool avatar::anvil_path_clear(float distance)
{
    const Ostrel::Xfm<3, float>& t = graph().transform();
    const vec3 forward = basis_row(t.basis, 2);
    vec3 point = t.t + above;
    while (distance > 0) {
        if (blocked(m_creature->collision_space(), point)) {
            if (m_particles) {
                Ostrel::Xfm<3, float> at = t;
                at.t = point;
                give_back(make_particle_emitter_effect(m_particles, "Full_Enemy_Defeat_Small", at, process_space(),
                                                       visible_space()));
            }
            return false;
        }
        point += forward * (distance >= anvil_probe_step ? anvil_probe_step : distance);
        distance -= anvil_probe_step;
    }
    return true;
}

void avatar::drop_anvil(const anvil_drop& drop)
{
    // The size is tested first, so a shrunken avatar cancels without probing and without the burst
    // a blocked path shows.
    if (scale() < shrunk_scale || !anvil_path_clear(drop.distance)) {
        graph().request_state(state_anvil_cancel);
        return;
    }
    if (!m_anvil)
        return;
    Ostrel::Xfm<3, float> at = graph().transform();
    at.t = at.t + above + basis_row(at.basis, 2) * drop.distance;
    m_anvil->spawn(process_space(), m_creature->collision_space(), m_creature->trigger_space(), visible_space(), at,
                   drop.size);
}

bool avatar::charge_anvil()
{
    // False means that nothing was released, here for want of an anvil and below for a blocked
    // spot.
    if (!m_anvil)
        return false;
    const Ostrel::Xfm<3, float>& t = graph().transform();
    const float charge = float(m_charge);
    // Grows in a straight line with the charge: 0 gives the least distance, half of full_charge
    // adds half the gain, and full_charge adds all of it. The size follows the same rule.
    const float distance = charge * full_charge_gain.distance / float(full_charge) + least_charged_drop.distance;
    const vec3 point = t.t + above + basis_row(t.basis, 2) * distance;
    if (blocked(m_creature->collision_space(), point))
        return false;
    m_anvil->release(m_creature->collision_space(), m_creature->trigger_space(), point,
                     charge * full_charge_gain.size / float(full_charge) + least_charged_drop.size);
    return true;
}

}  // namespace tal
