// What touches the agent: blows and death zones knock it down, the avatar's body is hugged, and a
// wall stops a charge (the boss agent bounces off it).

#include <cmath>

#include "entities/agent/agent.h"
#include "entities/enemy_frame/avatar_size.h"
#include "entities/enemy_frame/enemy_shapes.h"
#include "entities/enemy_frame/facing.h"
#include "entities/enemy_frame/toucher.h"
#include "world/level_names/reaction_kinds.h"

namespace tal {

namespace {

int rank_of(int state)
{
    switch (state) {
    case agent::get_hit:
        return 3;
    case agent::hug_intro:
        return 2;
    case agent::hit_wall:
        return 1;
    default:
        return 0;
    }
}

// A contact normal flatter than this is a wall.
constexpr float wall_normal_y = 0.1f;

}  // namespace

void agent::request_ranked(int state)
{
    const int rank = rank_of(state);
    if (rank < m_contact_request_rank)
        return;
    m_contact_request_rank = rank;
    graph().request_state(state);
}

void agent::on_contact(const Ostrel::Solid::CollideInfo3& contact)
{
    if (contact.bits & contact_bits::death_zone)
        request_ranked(get_hit);
    if (contact.bits & contact_bits::hit) {
        if (const collider* toucher = toucher_of(contact)) {
            if (toucher->reaction().strength_for(reaction_kind::player_weapon) != 0.0f)
                request_ranked(get_hit);
            if (state() == dizzy)
                request_ranked(get_hit);
        }
    }
    if (state() == get_hit || state() == hug)
        return;
    // A hug lets go when Hug_Intro ends: the avatar still touching it then is not taken again.
    if (state() == hug_intro || state() == hug_outro)
        return;
    if (m_counter <= active_after || (contact.bits & contact_bits::world) == 0 || is_boss())
        return;
    const boost::shared_ptr<const target> avatar = m_target.lock();
    collider* toucher = toucher_of(contact);
    if (!avatar || !toucher || !at_full_size(*avatar))
        return;
    clear_aim();
    request_ranked(hug_intro);
    tal::creature* held = toucher->creature();
    m_hugged = held ? held->weak_from_this() : boost::weak_ptr<tal::creature>();
    if (held) {
        const Ostrel::Matrix<1, 3, float> offset = held->position() - body().position();
        body().set_basis(facing_basis(std::atan2(offset.x, offset.z)));
    }
}

void agent::on_body_contact(const Ostrel::Solid::CollideInfo3& contact)
{
    if (is_boss() && contact.other->GetUserData() != nullptr)
        return;
    if (state() != walk || std::fabs(contact.normal.y) >= wall_normal_y)
        return;
    if (!is_boss()) {
        request_ranked(hit_wall);
        return;
    }
    const Ostrel::Matrix<1, 3, float>& n = contact.normal;
    const Ostrel::Matrix<1, 3, float> tangent = {-n.z, 0, n.x};
    const Ostrel::Matrix<1, 3, float> v = m_chase_direction * m_speed;
    m_chase_direction = Ostrel::Normalize(tangent * Ostrel::Dot(tangent, v) - n * Ostrel::Dot(n, v));
}

}  // namespace tal
