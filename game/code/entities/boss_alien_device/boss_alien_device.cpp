/*
 * Sets the alien device up around its model's graph and turns level events and hits into graph
 * requests and fight states. The constructor looks up a clip for each graph state, and entering a
 * state plays the clip at that index. A contact goes to the shared hit rule first, whose answer
 * picks the state to request; choose_transition then has the last word. start only resets the
 * state and counter, from which the step functions go on.
 */
#include "entities/boss_alien_device/boss_alien_device.h"

#include "Win/Os/Memory.h"
#include "entities/agent/agent.h"
#include "entities/alien_bomb/bomb.h"
#include "entities/enemy_frame/enemy_shapes.h"
#include "world/dynamic_collision/dynamic_collision.h"
#include "world/reactions/reaction.h"

namespace tal {

namespace {

// Indexed by graph state, so the entries must keep the order of graph_state; a missing one would
// still compile, with a null name.
struct state_clip {
    const char* name;
    int play_count;
};

// By graph state: two hit states, so that a hit during the clip of the last one restarts it.
constexpr state_clip state_clips[boss_alien_device::graph_state_count] = {
    {"Idle", -1}, {"GetHit", 1}, {"GetHit", 1}, {"Death", 1}};

const event duct_on_4("Duct4_On");

}  // namespace

const std::array<boss_alien_device::vec3, 6> boss_alien_device::bomb_velocities = {
    vec3{-1.5f, 4.0f, 2.5f}, vec3{1.0f, 4.0f, 1.0f}, vec3{6.0f, 4.0f, -2.0f},
    vec3{1.5f, 4.0f, 6.0f},  vec3{4.0f, 4.0f, 4.0f}, vec3{8.0f, 4.0f, 0.0f}};
// Each entry is an index into bomb_velocities and must stay within 0 to 5. An attack that runs its
// full length throws three bombs, so the nine entries last three attacks: 0, 4, 1, then 2, 0, 3,
// then 4, 0, 5.
const std::array<int, 9> boss_alien_device::bomb_order = {0, 4, 1, 2, 0, 3, 4, 0, 5};

boss_alien_device::boss_alien_device(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                     const boost::weak_ptr<avatar>& player, const xfm& transform,
                                     const boost::shared_ptr<event_system>& events, const std::array<xfm, 2>& spawners,
                                     const xfm& launcher, const xfm& camera_centre, const xfm& waypoint,
                                     const boost::shared_ptr<particle_system>& particles,
                                     const boost::shared_ptr<pickup_space>& pickups)
    : graph_boss(model_name, transform.t, arena_view_radius, id, handler),
      m_fight(player, events),
      m_launcher(launcher.t),
      m_spawners(spawners),
      m_waypoint(waypoint),
      m_camera_centre(camera_centre.t),
      m_particles(particles),
      m_pickups(pickups)
{
    // Filled before the graph is attached, since on_state_entered reads these clips.
    for (int state = 0; state < graph_state_count; ++state)
        m_clips[state] = clip(state_clips[state].name);
    // The machine's body comes from its model, not from its node.
    attach_graph(build_model_collision(enemy_shapes::regular, this, {}), transform,
                 {this, &boss_alien_device::choose_transition}, {this, &boss_alien_device::on_state_entered}, idle);
}

void boss_alien_device::start()
{
    // Zero because step_intro adds one before it compares; its opening events then come on the
    // next step.
    m_fight.step_counter = 0;
    m_fight.state = intro;
}

void boss_alien_device::on_shrink_machine()
{
    // An agent already gone locks to null and is skipped. The slots are not cleared here: each
    // empties by itself when its agent is destroyed.
    for (const boost::weak_ptr<agent>& slot : m_agents)
        if (const boost::shared_ptr<agent> live = slot.lock())
            live->die();
}

tal::reaction boss_alien_device::reaction() const
{
    return nothing_reaction();
}

// -1 refuses. Death overrides the other states and is final. During a hit clip another hit goes
// through at once, while idle, which step_attack and step_shrink request on each step, has to wait
// for the clip's end.
int boss_alien_device::choose_transition(void* self, int current, int requested)
{
    if (current == death)
        return -1;
    if (requested == death)
        return requested;
    if (current == get_hit || current == get_hit_again)
        return static_cast<boss_alien_device*>(self)->m_graph->clip_finished() || requested == get_hit ||
                       requested == get_hit_again
                   ? requested
                   : -1;
    return requested;
}

void boss_alien_device::on_state_entered(void* self, anim_graph* graph, int state)
{
    const auto& boss = *static_cast<boss_alien_device*>(self);
    graph->push_clip({boss.m_clips[state], 1.0f, state_clips[state].play_count});
}

void boss_alien_device::on_contact(const Ostrel::Solid::CollideInfo3& contact)
{
    switch (m_fight.take_hit(contact)) {
    case boss_fight::ignored:
        return;
    case boss_fight::hit:
        m_graph->request_state(m_graph->state() == get_hit ? get_hit_again : get_hit);
        return;
    case boss_fight::phase_end:
        // Duct 4 is switched off with the others on the first counted step of the way down.
        m_fight.fire(duct_on_4);
        m_graph->request_state(idle);
        return;
    case boss_fight::defeat:
        m_fight.fire(duct_on_4);
        m_graph->request_state(death);
        return;
    }
}

boost::shared_ptr<boss_alien_device>
make_boss_alien_device(const boost::shared_ptr<animation_events_handler>& handler, int id,
                       const boost::weak_ptr<avatar>& player, const Ostrel::Xfm<3, float>& transform,
                       const boost::shared_ptr<event_system>& events, const Ostrel::Xfm<3, float>& first_spawner,
                       const Ostrel::Xfm<3, float>& second_spawner, const Ostrel::Xfm<3, float>& launcher,
                       const Ostrel::Xfm<3, float>& camera_centre, const Ostrel::Xfm<3, float>& waypoint,
                       const boost::shared_ptr<particle_system>& particles,
                       const boost::shared_ptr<pickup_space>& pickups)
{
    // first_spawner becomes slot 0, which release_agents tries first.
    return boost::shared_ptr<boss_alien_device>(new (Ostrel::AllocTag{"boss_alien_device"}) boss_alien_device(
        handler, id, player, transform, events, {first_spawner, second_spawner}, launcher, camera_centre, waypoint,
        particles, pickups));
}

}  // namespace tal
