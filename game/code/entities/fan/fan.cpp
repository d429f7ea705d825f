/*
 * Flies an enemy along a spline, turning it about at the ends of an open route, until a hit or a
 * dismissal ends it. Each update steps the body and then acts by the graph's state: move advances
 * along the route, idle turns on the spot, and get_hit waits for its clip before the fan dies.
 * m_sign holds the direction of travel, which turn reverses and fly, face and reaction read.
 */
#include "entities/fan/fan.h"

#include <cmath>

#include "Win/Os/Memory.h"
#include "entities/enemy_frame/enemy_shapes.h"
#include "entities/enemy_frame/facing.h"
#include "world/dynamic_collision/collision_shapes.h"

namespace tal {

namespace {

const enemy_kind fan_kind = {"fan", local::default_view_radius, collision_reaction_spheres | collision_hit_spheres,
                             "MOVEX_Fan.model"};

struct state_clip {
    const char* name;
    int loops;
};

// By state.
constexpr state_clip clips[fan::state_count] = {{"Idle", -1}, {"Move", -1}, {"GetHit", 1}};

// Without a route a fan hovers where a route of no length stands: at the origin.
Ostrel::Reference<Ostrel::Spline> usable_route(const Ostrel::Reference<Ostrel::Spline>& route)
{
    if (route)
        return route;
    return Ostrel::Spline::Create(nullptr, 0, false, Ostrel::Xfm<3, float>().Identity());
}

Ostrel::Xfm<3, float> start_of(const Ostrel::Spline& route)
{
    Ostrel::Xfm<3, float> placement = Ostrel::Xfm<3, float>().Identity();
    placement.t = route.Evaluate(0);
    return placement;
}

}  // namespace

// The route is dereferenced at once and must not be null; make_fan sees to that through
// usable_route.
fan::fan(const boost::shared_ptr<animation_events_handler>& handler, int id,
         const Ostrel::Reference<Ostrel::Spline>& route)
    : walking_enemy(fan_kind, handler, id, start_of(*route)),
      m_route(route),
      m_route_length(route->GetLength()),
      m_direction(route->GetDirection(0))
{
    // The clips are filled before the first state is set, because entering a state pushes its clip
    // from this array.
    for (int state = 0; state < state_count; ++state)
        m_clips[state] = clip(clips[state].name);
    configure_states(this, &fan::choose_transition, &fan::on_state_entered);
    graph().set_state(move);
    body().clear_body_flag_step();
    set_body_mass(0.0f);
}

fan::~fan() = default;

tal::reaction fan::reaction() const
{
    return push_reaction(push_strength, m_direction * m_sign);
}

void fan::dismiss()
{
    graph().request_state(get_hit);
    // Read by update when the hit clip ends: the fan then dies without dropping coins, even if a
    // hit had started the clip.
    m_dismissed = true;
}

int fan::choose_transition(void* self, int current, int requested)
{
    // A hit clip still playing is not cut short: the answer is -1 in place of the requested state.
    if (current == get_hit && !static_cast<fan*>(self)->graph().clip_finished())
        return -1;
    return requested;
}

void fan::on_state_entered(void* self, anim_graph* graph, int state)
{
    graph->push_clip({static_cast<fan*>(self)->m_clips[state], 1.0f, clips[state].loops});
}

void fan::update()
{
    body().step();
    body().clear_body_flag_step();
    switch (state()) {
    case idle:
        turn();
        break;
    case move:
        fly();
        break;
    case get_hit:
        if (graph().clip_finished()) {
            if (m_dismissed)
                die();
            else
                die_dropping_coins(local::position);
        }
        break;
    default:
        break;
    }
}

void fan::turn()
{
    // The counter goes from 0 to turn_frames inclusive, so the extra angle sweeps from 0 to
    // exactly pi. Reversing m_sign afterwards adds the same half turn in face, and the heading
    // does not jump when the extra angle returns to 0.
    face(float(m_turn_counter) * pi / float(turn_frames));
    m_turn_counter += 1;
    if (m_turn_counter > turn_frames) {
        graph().request_state(move);
        m_sign = -m_sign;
        m_turn_counter = 0;
    }
}

void fan::fly()
{
    float s = m_distance + m_sign * speed;
    if (s > m_route_length || s < 0) {
        // A closed route of no length has nothing to loop along; it turns at its one spot instead.
        if (m_route->IsClosed() && m_route_length > 0) {
            // The overshoot carries on from the start: on a route 10 long, a step of 0.2 from 9.9
            // leads to 0.1.
            s = std::fmod(m_distance + speed, m_route_length);
        } else {
            m_turn_counter = 0;
            // Cut to the end that was passed: on a route 10 long, 10.1 becomes 10 and -0.1 becomes
            // 0.
            s = s > m_route_length ? m_route_length : 0;
            graph().request_state(idle);
        }
    }
    m_distance = s;
    local::position = m_route->Evaluate(s);
    body().set_position(local::position);
    m_direction = m_route->GetDirection(s);
    face(0);
}

void fan::face(float extra_turn)
{
    m_facing = std::atan2(m_sign * m_direction.x, m_sign * m_direction.z) + extra_turn;
    body().set_basis(facing_basis(m_facing));
}

void fan::on_contact(const Ostrel::Solid::CollideInfo3& contact)
{
    if (contact.bits & contact_bits::hit)
        graph().request_state(get_hit);
}

boost::shared_ptr<fan> make_fan(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                const Ostrel::Reference<Ostrel::Spline>& route)
{
    return boost::shared_ptr<fan>(new (Ostrel::AllocTag{"fan"}) fan(handler, id, usable_route(route)));
}

}  // namespace tal
