/*
 * Cycles a head through appearances at its spawn points, driven by m_counter and the animation
 * states. teleport starts an appearance by choosing a point and resetting the counter; update
 * counts down, calls summon_ghost on the way and then fades the head out. The weak m_ghost holds
 * back the next teleport until the ghost is destroyed. Contacts can break the cycle through dizzy,
 * which ends in another teleport or in get_hit and death, with choose_transition guarding both
 * states.
 */
#include "entities/gorvane_head/gorvane_head.h"

#include "Win/Hash/Random.h"
#include "Win/Os/Memory.h"
#include "entities/enemy_frame/enemy_shapes.h"
#include "entities/enemy_frame/toucher.h"
#include "entities/ghost/ghost.h"
#include "world/reactions/reaction.h"

namespace tal {

namespace {

const enemy_kind kind = {"gorvane_head", local::default_view_radius, enemy_shapes::regular,
                         "Discombobulated_Gorvane_Head.model"};

struct state_clip {
    const char* name;
    int loops;
};

constexpr state_clip clips[gorvane_head::state_count] = {
    {"Idle", -1}, {"Dizzy", 3}, {"GetHit", 1}, {"FadeIn", 1}, {"FadeOut", 1}};

constexpr float dizzy_mass = 100.0f;

// What a carried or thrown cannon ball answers.
const re::name cannon_ball("pickup_cannonball");

// Keeps the point list from being empty, which front() in the constructor and the indexing in
// teleport rely on.
std::vector<Ostrel::Xfm<3, float>> at_least_one(std::vector<Ostrel::Xfm<3, float>> points)
{
    if (points.empty())
        points.push_back(Ostrel::Xfm<3, float>().Identity());
    return points;
}

}  // namespace

// The base is initialised before the members, so it reads its transform from a copy of the list
// before the list is moved into m_spawn_points.
gorvane_head::gorvane_head(const boost::shared_ptr<animation_events_handler>& handler, int id,
                           std::vector<Ostrel::Xfm<3, float>> spawn_points, const boost::weak_ptr<const target>& avatar)
    : walking_enemy(kind, handler, id, at_least_one(spawn_points).front()),
      m_target(avatar),
      m_spawn_points(at_least_one(std::move(spawn_points)))
{
    teleport();
    configure_states(this, &gorvane_head::choose_transition, &gorvane_head::on_state_entered);
    graph().set_state(idle);
}

gorvane_head::~gorvane_head() = default;

tal::reaction gorvane_head::reaction() const
{
    return knockaway_reaction(1.0f, {0, 0, 0});
}

void gorvane_head::update()
{
    body().step();
    // The countdown runs in every state, fading in included. Starting from 240 it reaches 50 after
    // 190 updates, and since the test is for equality, an appearance summons at most one ghost,
    // and none if the head is not idle on that frame.
    --m_counter;
    switch (state()) {
    case idle:
        body().clear_body_flag_step();
        if (m_counter == summon_at)
            summon_ghost();
        else if (m_counter < 0)
            graph().request_state(fade_out);
        break;
    case dizzy:
        set_body_mass(dizzy_mass);
        if (graph().clip_finished())
            teleport();
        break;
    case get_hit:
        if (graph().clip_finished())
            die_dropping_coins(local::position);
        break;
    case fade_in:
        if (graph().clip_finished())
            graph().request_state(idle);
        break;
    case fade_out:
        // A finished clip is not enough: the head stays away while its ghost exists, even one
        // still waiting for the avatar. If none was summoned, the empty pointer counts as expired
        // and the head moves on at once.
        if (graph().clip_finished() && m_ghost.expired())
            teleport();
        break;
    default:
        break;
    }
}

// With a single point to haunt it shows itself there again.
void gorvane_head::teleport()
{
    // Undoes the finite mass that the dizzy state sets.
    set_body_mass(Ostrel::Solid::kMaxFloat);
    const int count = int(m_spawn_points.size());
    int index = 0;
    if (count > 1) {
        // Draws again until the point differs from the last one: with 3 points and the head at 1,
        // it ends at 0 or 2. At the first call m_spawn_index is -1, so whichever point is drawn
        // will do.
        do
            index = Ostrel::Random() % count;
        while (index == m_spawn_index);
    }
    m_spawn_index = index;
    local::position = m_spawn_points[index].t + Ostrel::Matrix<1, 3, float>{0, height_above_point, 0};
    body().set_position(local::position);
    m_counter = appearance_frames;
    graph().request_state(fade_in);
}

void gorvane_head::summon_ghost()
{
    if (!lock_live_target(m_target))
        return;
    // The ghost's anchor is the spawn point itself, 4 below the head. Its appear and vanish ranges
    // are then both widened to 30.
    const boost::shared_ptr<ghost> summoned =
        make_ghost(graph().events_handler(), ghost_id, m_spawn_points[m_spawn_index], m_target);
    spawn(summoned);
    anim_graph& spaces = graph();
    summoned->enter_locality(spaces.process_space, spaces.visible_space, spaces.collision_space,
                             spaces.second_collision_space);
    summoned->set_ranges(ghost_range, ghost_range);
    m_ghost = summoned;
}

void gorvane_head::on_contact(const Ostrel::Solid::CollideInfo3& contact)
{
    if ((contact.bits & contact_bits::hit) == 0)
        return;
    const collider* toucher = toucher_of(contact);
    if (!toucher)
        return;
    // The cannon ball is tested first, so another one hitting a dizzy head asks for dizzy again
    // and does not knock it out.
    if (toucher->reaction().strength_for(cannon_ball) != 0.0f)
        graph().request_state(dizzy);
    else if (state() == dizzy)
        graph().request_state(get_hit);
}

// A knocked-out head never comes back: nothing leads out of GetHit.
int gorvane_head::choose_transition(void* self, int current, int requested)
{
    const bool finished = static_cast<gorvane_head*>(self)->graph().clip_finished();
    if (current == get_hit)
        return -1;
    // Until the Dizzy clip is over, -1 turns down all but get_hit. The fade_in that teleport
    // requests passes because update calls teleport once that clip has finished.
    if (current == dizzy)
        return finished || requested == get_hit ? requested : -1;
    return requested;
}

void gorvane_head::on_state_entered(void* self, anim_graph* graph, int state)
{
    const auto* entered = static_cast<gorvane_head*>(self);
    graph->push_clip({entered->clip(clips[state].name), 1.0f, clips[state].loops});
}

boost::shared_ptr<gorvane_head> make_gorvane_head(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                                  const Ostrel::Xfm<3, float>* spawn_points, int count,
                                                  const boost::weak_ptr<const target>& avatar)
{
    // A null array or a count of zero or less leaves the list empty, and the constructor then
    // fills in the origin.
    std::vector<Ostrel::Xfm<3, float>> points;
    if (spawn_points && count > 0)
        points.assign(spawn_points, spawn_points + count);
    return boost::shared_ptr<gorvane_head>(new (Ostrel::AllocTag{"gorvane_head"})
                                               gorvane_head(handler, id, std::move(points), avatar));
}

}  // namespace tal
