// The anvil attacks: an anvil dropped ahead of the avatar where the way is clear, or a charged
// one released further ahead.

#include "player/avatar/anvil.h"
#include "player/avatar/avatar.h"
#include "player/basis/basis.h"
#include "world/level_particles/one_shot_effect.h"

namespace tal {

namespace {

constexpr float drop_height = 3.0f;
constexpr float probe_radius = 0.5f;

bool blocked(const Ostrel::Reference<Ostrel::Solid::Space3>& space, const Ostrel::Matrix<1, 3, float>& point)
{
    if (!space)
        return false;
    Ostrel::Reference<Ostrel::Solid::Object3> hit[1];
    return space->QueryShape(Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, probe_radius), point, 1, hit, 1) > 0;
}

}  // namespace

bool avatar::anvil_path_clear(float distance)
{
    const Ostrel::Xfm<3, float>& t = graph().transform();
    const vec3 forward = basis_row(t.basis, 2);
    vec3 point = t.t + vec3{0, drop_height, 0};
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
        point += forward * (distance >= 0.5f ? 0.5f : distance);
        distance -= 0.5f;
    }
    return true;
}

void avatar::drop_anvil(float distance, float size)
{
    if (scale() < shrunk_scale || !anvil_path_clear(distance)) {
        graph().request_state(state_anvil_cancel);
        return;
    }
    if (!m_anvil)
        return;
    Ostrel::Xfm<3, float> at = graph().transform();
    at.t = at.t + vec3{0, drop_height, 0} + basis_row(at.basis, 2) * distance;
    m_anvil->spawn(process_space(), visible_space(), m_creature->collision_space(), m_creature->trigger_space(), at,
                   size);
}

bool avatar::charge_anvil()
{
    if (!m_anvil)
        return false;
    const Ostrel::Xfm<3, float>& t = graph().transform();
    const float distance = float(m_charge) * 5.5f / 100.0f + 2.5f;
    const vec3 point = t.t + vec3{0, drop_height, 0} + basis_row(t.basis, 2) * distance;
    if (blocked(m_creature->collision_space(), point))
        return false;
    m_anvil->release(m_creature->collision_space(), m_creature->trigger_space(), point,
                     float(m_charge) * 1.5f / 100.0f + 0.5f);
    return true;
}

}  // namespace tal
