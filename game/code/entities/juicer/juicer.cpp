/*
 * Walks an enemy along a spline by keeping a travelled distance and a sign for its heading, and
 * turns both into a position and a facing on each update. update() steps the body, then acts on
 * the state of the animation graph: walk() asks for idle at an open end, turn_around() asks for
 * move once the turn is done, and a hit leads to get_hit, whose finished clip ends the enemy.
 * Requests pass through choose_transition(), so a request alone does not change the state.
 */
#include "entities/juicer/juicer.h"

#include <cmath>

#include "Win/Os/Memory.h"
#include "entities/enemy_frame/enemy_shapes.h"
#include "entities/enemy_frame/facing.h"
#include "world/reactions/reaction.h"

namespace tal {

namespace {

struct variant_data {
    const char* model;
    float speed;
};

// By variant.
constexpr variant_data variants[] = {
    {"MOVEX_Juicer_Red.model", 0.1f}, {"MOVEX_Juicer_Purple.model", 0.1f}, {"Skull.model", 0.06f}};

struct state_clip {
    const char* name;
    int loops;
};

constexpr state_clip clips[juicer::state_count] = {{"Idle", -1}, {"Move", -1}, {"GetHit", 1}};

constexpr float push_factor = 0.8f;

enemy_kind kind_of(int variant)
{
    return {"juicer", local::default_view_radius, enemy_shapes::regular, variants[variant].model};
}

Ostrel::Reference<Ostrel::Spline> route_or_origin(const Ostrel::Reference<Ostrel::Spline>& route)
{
    return route ? route : Ostrel::Spline::Create(nullptr, 0, false, Ostrel::Xfm<3, float>().Identity());
}

Ostrel::Xfm<3, float> start_of(const Ostrel::Spline& route)
{
    Ostrel::Xfm<3, float> start = Ostrel::Xfm<3, float>().Identity();
    start.t = route.Evaluate(0.0f);
    return start;
}

}  // namespace

juicer::juicer(const boost::shared_ptr<animation_events_handler>& handler, int id, int variant,
               const Ostrel::Reference<Ostrel::Spline>& route)
    : juicer(handler, id, variant, route_or_origin(route), 0)
{
}

// The unused int only tells this constructor from the public one, which fills in an empty route
// first, because the initialisers below dereference it.
juicer::juicer(const boost::shared_ptr<animation_events_handler>& handler, int id, int variant,
               const Ostrel::Reference<Ostrel::Spline>& route, int)
    : walking_enemy(kind_of(variant), handler, id, start_of(*route)),
      m_route(route),
      m_direction(route->GetDirection(0.0f)),
      m_route_length(route->GetLength()),
      m_speed(variants[variant].speed)
{
    // The clips are filled before the graph gets its first state, since on_state_entered() reads
    // them.
    for (int state = 0; state < state_count; ++state)
        m_clips[state] = clip(clips[state].name);
    configure_states(this, &juicer::choose_transition, &juicer::on_state_entered);
    graph().set_state(move);
    set_body_mass(100000.0f);
}

juicer::~juicer() = default;

tal::reaction juicer::reaction() const
{
    return push_reaction(10.0f, {push_factor * m_sign * m_direction.x, 0, push_factor * m_sign * m_direction.z});
}

void juicer::update()
{
    body().step();
    body().clear_body_flag_step();
    switch (state()) {
    case idle:
        turn_around();
        break;
    case move:
        walk();
        break;
    case get_hit:
        if (graph().clip_finished())
            die_dropping_coins(local::position);
        break;
    default:
        break;
    }
}

void juicer::turn_around()
{
    // The counter runs from 0 to 60, so the last frame adds a full pi. Flipping the sign
    // afterwards gives that same heading with nothing added, and walk() carries on without a jump.
    face(float(m_turn_counter) * pi / float(turn_frames));
    if (++m_turn_counter > turn_frames) {
        graph().request_state(move);
        m_sign = -m_sign;
        m_turn_counter = 0;
    }
}

void juicer::walk()
{
    float s = m_distance + m_speed * m_sign;
    // On a closed route of length 10, a step from 9.95 to 10.05 wraps to 0.05; on an open one it
    // stops at 10 and the turn begins. The length test keeps fmod from dividing by zero.
    if (m_route->IsClosed() && m_route_length > 0.0f) {
        s = std::fmod(s, m_route_length);
    } else if (s > m_route_length || s < 0.0f) {
        s = s > m_route_length ? m_route_length : 0.0f;
        m_turn_counter = 0;
        graph().request_state(idle);
    }
    m_distance = s;
    local::position = m_route->Evaluate(s);
    body().set_position(local::position);
    m_direction = m_route->GetDirection(s);
    face(0.0f);
}

// Only the model turns; the body has no facing of its own.
void juicer::face(float extra)
{
    graph().set_basis(facing_basis(std::atan2(m_sign * m_direction.x, m_sign * m_direction.z) + extra));
}

void juicer::on_contact(const Ostrel::Solid::CollideInfo3& contact)
{
    if (contact.bits & contact_bits::hit)
        graph().request_state(get_hit);
}

int juicer::choose_transition(void* self, int current, int requested)
{
    // Idle is entered from move alone, and a knock-down holds until its clip ends, so neither a
    // second blow nor a late walking request can cut it short.
    if (requested == idle)
        return current == move ? idle : -1;
    if (current == get_hit && !static_cast<juicer*>(self)->graph().clip_finished())
        return -1;
    return requested;
}

void juicer::on_state_entered(void* self, anim_graph* graph, int state)
{
    graph->push_clip({static_cast<juicer*>(self)->m_clips[state], 1.0f, clips[state].loops});
}

boost::shared_ptr<juicer> make_juicer(const boost::shared_ptr<animation_events_handler>& handler, int id, int variant,
                                      const Ostrel::Reference<Ostrel::Spline>& route)
{
    return boost::shared_ptr<juicer>(new (Ostrel::AllocTag{"juicer"}) juicer(handler, id, variant, route));
}

}  // namespace tal
