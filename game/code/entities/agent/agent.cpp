/*
 * Builds the agent and rules on its state changes. The constructor looks up one clip per state,
 * gives the animation graph two static callbacks with the agent itself as their context, and
 * starts in idle. A requested state goes through choose_transition, which can withhold it, and
 * on_state_entered then queues that state's clip. The clip table is indexed by state number, so it
 * must keep the order of state_id. The activity counter and the avatar's size together decide
 * whether a touch offers a hug.
 */
#include "entities/agent/agent.h"

#include <boost/bind/bind.hpp>

#include "Win/Os/Memory.h"
#include "entities/enemy_frame/avatar_size.h"
#include "entities/enemy_frame/enemy_shapes.h"
#include "world/reactions/reaction.h"

namespace tal {

namespace {

const char* const model_names[] = {"FBI_Agent.model", "Mall_Cop.model", "Boss_Agent.model"};

enemy_kind kind_of(int model)
{
    return {"agent", local::default_view_radius, enemy_shapes::with_world_sphere, model_names[model]};
}

struct state_clip {
    const char* name;
    int loops;
};

// By state.
constexpr state_clip clips[agent::state_count] = {
    {"Idle", -1}, {"Walk", -1},  {"Hug", 1},     {"Hug_Intro", 1}, {"Hug_Outro", 1},
    {"Dizzy", 2}, {"GetHit", 1}, {"Recover", 1}, {"HitWall", 1},   {"Alert", 1},
};

// An avatar whose size squared is at most this is too small to notice.
constexpr float full_size_above = 0.7f;

// A plain agent needs 51 updates to pass active_after (150 + 51 = 201 > 200); the boss starts
// beyond it.
constexpr int plain_start_counter = 150;
constexpr int boss_start_counter = 210;

// So that the first frame of a charge never counts as stuck.
const Ostrel::Matrix<1, 3, float> far_away = {-1000, -1000, -1000};

}  // namespace

agent::agent(const boost::shared_ptr<animation_events_handler>& handler, int id, const Ostrel::Xfm<3, float>& transform,
             const boost::weak_ptr<const target>& avatar, int model)
    : walking_enemy(kind_of(model), handler, id, transform),
      m_target(avatar),
      m_counter(model == boss_agent ? boss_start_counter : plain_start_counter),
      m_model(model),
      m_last_position(far_away),
      m_world_sphere(graph().collision, boost::bind(&agent::on_contact, this, boost::placeholders::_1))
{
    // Filled before the callbacks are configured, because on_state_entered reads m_clips.
    for (int state = 0; state < state_count; ++state)
        m_clips[state] = clip(clips[state].name);
    configure_states(this, &agent::choose_transition, &agent::on_state_entered);
    graph().set_state(idle);
    set_body_mass(Ostrel::Solid::kMaxFloat);
}

agent::~agent() = default;

bool agent::at_full_size(const target& avatar) const
{
    return avatar_size_squared(avatar) > full_size_above;
}

// The boss knocks away whatever its state or counter; the others offer a hug under the same
// counter and size tests that on_contact applies before taking hold.
tal::reaction agent::reaction() const
{
    if (is_boss())
        return knockaway_reaction(10.0f, {1, 0, 0});
    const boost::shared_ptr<const target> avatar = lock_live_target(m_target);
    if (avatar && m_counter > active_after && at_full_size(*avatar))
        return hug_reaction(10.0f);
    return nothing_reaction();
}

// A knock-down passes at once, even in mid-clip. An alert gives way only to walk or idle, and like
// the knock-down and both hug clips it must finish first; until then the answer is -1.
int agent::choose_transition(void* self, int current, int requested)
{
    const bool finished = static_cast<agent*>(self)->graph().clip_finished();
    if (requested == get_hit)
        return get_hit;
    if (current == alert)
        return (requested == walk || requested == idle) && finished ? requested : -1;
    if (current == get_hit || current == hug_intro || current == hug_outro)
        return finished ? requested : -1;
    return requested;
}

void agent::on_state_entered(void* self, anim_graph* graph, int state)
{
    auto* entered = static_cast<agent*>(self);
    graph->push_clip({entered->m_clips[state], 1.0f, clips[state].loops});
    if (state == walk)
        entered->m_last_position = far_away;
}

boost::shared_ptr<agent> make_agent(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                    const Ostrel::Xfm<3, float>& transform, const boost::weak_ptr<const target>& avatar,
                                    int model)
{
    return boost::shared_ptr<agent>(new (Ostrel::AllocTag{"agent"}) agent(handler, id, transform, avatar, model));
}

}  // namespace tal
