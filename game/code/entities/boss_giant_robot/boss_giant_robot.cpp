/*
 * Builds the giant robot on the shared graph boss, chooses its clips and decides how it answers
 * hits. A contact goes to the hit rule in m_fight, whose result becomes a requested graph state;
 * choose_transition() then accepts or refuses a request, and on_state_entered() pushes the clip of
 * the state entered. Entering resting_idle while the fight is vulnerable is what opens the boss to
 * hits, so the graph and the fight state have to move together.
 */
#include "entities/boss_giant_robot/boss_giant_robot.h"

#include <boost/make_shared.hpp>

#include "Win/Hash/Random.h"
#include "world/reactions/reaction.h"

namespace tal {

namespace {

constexpr float body_strength = 20.0f;

struct state_clip {
    int state;
    const char* name;
    int play_count;
};

// The clip each graph state plays; the attack picks left or right as it starts.
constexpr state_clip state_clips[] = {
    {boss_giant_robot::intro_clip, "Panic", 1},
    {boss_giant_robot::idle, "Idle", -1},
    {boss_giant_robot::attack, "Attack_Right", 1},
    {boss_giant_robot::resting_up, "Resting_Up", 1},
    {boss_giant_robot::resting_idle, "Resting_Up_Idle", -1},
    {boss_giant_robot::resting_down, "Resting_Down", 1},
    {boss_giant_robot::panic_back, "Panic_Back", 1},
    {boss_giant_robot::panic_back_idle, "Panic_Back_Idle", -1},
    {boss_giant_robot::panic_forward, "Panic_Forward", 1},
    {boss_giant_robot::get_hit, "GetHit", 1},
    {boss_giant_robot::get_hit_again, "GetHit", 1},
    {boss_giant_robot::death, "Death", 1},
};

// Searched by value because the states have a gap: 3 has no row and gives null, and
// on_state_entered() then pushes no clip.
const state_clip* clip_of(int state)
{
    for (const state_clip& each : state_clips)
        if (each.state == state)
            return &each;
    return nullptr;
}

}  // namespace

boss_giant_robot::boss_giant_robot(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                   const boost::weak_ptr<avatar>& player, const xfm& transform,
                                   const boost::shared_ptr<event_system>& events,
                                   const std::array<xfm, hatch_count>& spawns,
                                   const boost::shared_ptr<uv_scroll>& scroll, const xfm& camera_centre,
                                   const xfm& waypoint, const boost::shared_ptr<sound_engine>& sound,
                                   const boost::shared_ptr<pickup_space>& pickups)
    : graph_boss(model_name, transform.t, arena_view_radius, id, handler),
      m_fight(player, events),
      m_scroll(scroll),
      m_pickups(pickups),
      m_spawns(spawns),
      m_camera_centre(camera_centre),
      m_waypoint(waypoint),
      m_sound(sound)
{
    for (const state_clip& each : state_clips)
        m_clips[each.state] = clip(each.name);
    m_attack_left = clip("Attack_Left");
}

void boss_giant_robot::attach_body(const boost::shared_ptr<dynamic_collision>& body, const xfm& transform)
{
    attach_graph(body, transform, {this, &boss_giant_robot::choose_transition},
                 {this, &boss_giant_robot::on_state_entered}, idle);
}

void boss_giant_robot::start()
{
    // Only the step counter and the fight state go back; phase, hit points and invulnerable keep
    // their values.
    m_fight.step_counter = 0;
    m_fight.state = boss_fight::intro;
}

tal::reaction boss_giant_robot::reaction() const
{
    return standard_reaction(body_strength);
}

int boss_giant_robot::choose_transition(void* self, int current, int requested)
{
    const anim_graph& graph = *static_cast<boss_giant_robot*>(self)->m_graph;
    // A return of -1 refuses the request. Death is final, and a request for it is granted from any
    // other state, even in the middle of a clip.
    if (current == death)
        return -1;
    if (requested == death)
        return requested;
    switch (current) {
    case attack:
    case resting_up:
    case resting_down:
    case panic_back:
    case panic_forward:
        // These clips play to their end before another state is let in. intro_clip is not among
        // them, so although it plays once it can be cut short.
        return graph.clip_finished() ? requested : -1;
    case get_hit:
    case get_hit_again:
        // A hit clip may be cut short by the end of the phase or by the next hit. With three hits
        // a phase, quick blows ask for get_hit, get_hit_again and resting_down in turn, and none
        // has to wait for the clip.
        return graph.clip_finished() || requested == resting_down || requested == get_hit_again ? requested : -1;
    default:
        return requested;
    }
}

void boss_giant_robot::on_state_entered(void* self, anim_graph* graph, int state)
{
    auto& boss = *static_cast<boss_giant_robot*>(self);
    const state_clip* entry = clip_of(state);
    if (!entry)
        return;
    Ostrel::Reference<Ostrel::Animation> animation = boss.m_clips[state];
    // The table's clip is Attack_Right; an even random number swaps in the left one, about half
    // the time.
    if (state == attack && Ostrel::Random() % 2 == 0)
        animation = boss.m_attack_left;
    graph->push_clip({animation, 1.0f, entry->play_count});
    // Hits count only once the weak point stands open.
    if (state == resting_idle && boss.m_fight.state == boss_fight::vulnerable)
        boss.m_fight.invulnerable = false;
}

void boss_giant_robot::on_contact(const Ostrel::Solid::CollideInfo3& contact)
{
    switch (m_fight.take_hit(contact)) {
    case boss_fight::ignored:
        return;
    case boss_fight::hit:
        // Both states play the GetHit clip, so a second hit during the first is still a change of
        // state and pushes the clip anew.
        m_graph->request_state(m_graph->state() == get_hit ? get_hit_again : get_hit);
        return;
    case boss_fight::phase_end:
        m_graph->request_state(resting_down);
        return;
    case boss_fight::defeat:
        // take_hit() has already marked the fight defeated, and while it stays so
        // on_state_entered() does not open the boss to hits again.
        m_graph->request_state(death);
        remove_robots();
        fire_hatches(false);
        return;
    }
}

boost::shared_ptr<boss_giant_robot>
make_boss_giant_robot(const boost::shared_ptr<animation_events_handler>& handler, int id,
                      const boost::weak_ptr<avatar>& player, const Ostrel::Xfm<3, float>& transform,
                      const boost::shared_ptr<event_system>& events, const Ostrel::Xfm<3, float>& spawn_1,
                      const Ostrel::Xfm<3, float>& spawn_2, const Ostrel::Xfm<3, float>& spawn_3,
                      const Ostrel::Xfm<3, float>& spawn_4, const Ostrel::Xfm<3, float>& spawn_5,
                      const Ostrel::Xfm<3, float>& spawn_6, const boost::shared_ptr<uv_scroll>& scroll,
                      const Ostrel::Xfm<3, float>& camera_centre, const Ostrel::Xfm<3, float>& waypoint,
                      const boost::shared_ptr<sound_engine>& sound, const boost::shared_ptr<pickup_space>& pickups)
{
    // The array's order gives each spawn its index, spawn_1 at 0 to spawn_6 at 5, and its length
    // must equal hatch_count for the constructor to take it.
    return boost::make_shared<boss_giant_robot>(handler, id, player, transform, events,
                                                std::array{spawn_1, spawn_2, spawn_3, spawn_4, spawn_5, spawn_6},
                                                scroll, camera_centre, waypoint, sound, pickups);
}

}  // namespace tal
