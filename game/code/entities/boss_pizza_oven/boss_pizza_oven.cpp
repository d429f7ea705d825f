/*
 * Sets up the oven and turns hits into changes of its graph and fight. attach_body has to come
 * before any hit, since it makes the graph and ties the two graph callbacks to it. on_contact
 * hands each contact to the shared hit rule and acts on the verdict by requesting a graph state.
 * choose_transition then decides whether that request may cut off the clip now playing, and
 * on_state_entered pushes the new state's clip.
 */
#include "entities/boss_pizza_oven/boss_pizza_oven.h"

#include "Win/Os/Memory.h"
#include "world/reactions/reaction.h"

namespace tal {

namespace {

constexpr float body_strength = 20.0f;
const Ostrel::Matrix<1, 3, float> pizza_lift{0, 2.3f, 0};
const Ostrel::Matrix<1, 3, float> reward_position{0, 3.0f, 0};
const Ostrel::Matrix<1, 3, float> reward_velocity{0, 0, 0};
const event lock_control("Lock_Control");

// A count of 1 plays the clip once and -1 loops it. The clips of get_hit, attack_fire and angry
// have to end, because choose_transition holds those states until the clip has finished.
struct state_clip {
    const char* name;
    int play_count;
};

// By graph state.
constexpr state_clip state_clips[boss_pizza_oven::state_count] = {
    {"Idle", -1}, {"GetHit", 1}, {"Attack_01", -1}, {"Attack_Fire", 1}, {"Angry", 1}, {"Death", 1},
};

}  // namespace

boss_pizza_oven::boss_pizza_oven(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                 const boost::weak_ptr<avatar>& player, const vec3& position,
                                 const boost::shared_ptr<event_system>& events,
                                 const std::array<Ostrel::Reference<Ostrel::Spline>, fan_count>& routes,
                                 const xfm& camera_centre, const xfm& waypoint,
                                 const boost::shared_ptr<sound_engine>& sound,
                                 const boost::shared_ptr<particle_system>& particles,
                                 const boost::shared_ptr<pickup_space>& pickups)
    : graph_boss(model_name, position, local::default_view_radius, id, handler),
      m_id(id),
      m_fight(player, events),
      m_directions(pizza_directions()),
      m_routes(routes),
      m_camera_centre(camera_centre),
      m_waypoint(waypoint),
      m_sound(sound),
      m_particles(particles),
      m_pickups(pickups)
{
    // The table follows the order of graph_state, so one state number indexes both the clip and
    // its play count: state 3, attack_fire, gets "Attack_Fire", played once.
    for (int state = 0; state < state_count; ++state)
        m_clips[state] = clip(state_clips[state].name);
}

void boss_pizza_oven::attach_body(const boost::shared_ptr<dynamic_collision>& body, const xfm& transform)
{
    attach_graph(body, transform, {this, &boss_pizza_oven::choose_transition},
                 {this, &boss_pizza_oven::on_state_entered}, idle);
    // Worked out once, after attach_graph, because it reads the graph's position: pizzas start 2.3
    // above it.
    m_pizza_point = m_graph->position() + pizza_lift;
}

void boss_pizza_oven::start()
{
    m_fight.step_counter = 0;
    m_fight.state = boss_fight::intro;
    // The lock is fired inside the avatar's callback, so control is taken only together with the
    // walk target being set.
    m_fight.with_avatar([this](avatar& player) {
        m_fight.fire(lock_control);
        player.add_walk_target(m_waypoint);
    });
}

tal::reaction boss_pizza_oven::reaction() const
{
    return standard_reaction(body_strength);
}

// Returns the state to enter, or -1 to refuse. The two death tests come before the switch, so
// death cuts off any clip and nothing follows it.
int boss_pizza_oven::choose_transition(void* self, int current, int requested)
{
    const anim_graph& graph = *static_cast<boss_pizza_oven*>(self)->m_graph;
    if (current == death)
        return -1;
    if (requested == death)
        return requested;
    switch (current) {
    case attack_fire:
    case angry:
        return graph.clip_finished() ? requested : -1;
    case get_hit:
        // A flinch may be cut short by the fire attack or by the anger that ends a phase. Another
        // get_hit has to wait, so quick hits do not restart the clip.
        return graph.clip_finished() || requested == attack_fire || requested == angry ? requested : -1;
    default:
        return requested;
    }
}

void boss_pizza_oven::on_state_entered(void* self, anim_graph* graph, int state)
{
    const auto& oven = *static_cast<boss_pizza_oven*>(self);
    // Keeps a state outside the table from indexing past m_clips and state_clips.
    if (state < 0 || state >= state_count)
        return;
    graph->push_clip({oven.m_clips[state], 1.0f, state_clips[state].play_count});
}

// An ignored contact or a plain hit returns at once. The end of a phase and the defeat break out
// of the switch instead, so both go on to send the fans away.
void boss_pizza_oven::on_contact(const Ostrel::Solid::CollideInfo3& contact)
{
    switch (m_fight.take_hit(contact)) {
    case boss_fight::ignored:
        return;
    case boss_fight::hit:
        m_graph->request_state(get_hit);
        return;
    case boss_fight::phase_end:
        m_graph->request_state(angry);
        // The fight state is set here, after the hit rule has given its verdict, so the recovery
        // starts whether or not the graph grants angry at once.
        m_fight.state = recovering;
        break;
    case boss_fight::defeat: {
        // One clearing event for each of the 4 x 4 tiles, fired without asking which tiles are
        // out, so a sequence cut off by the defeat leaves none behind.
        static const std::array<event, 16> clears = {
            event("-TileA1"), event("-TileB1"), event("-TileC1"), event("-TileD1"), event("-TileA2"), event("-TileB2"),
            event("-TileC2"), event("-TileD2"), event("-TileA3"), event("-TileB3"), event("-TileC3"), event("-TileD3"),
            event("-TileA4"), event("-TileB4"), event("-TileC4"), event("-TileD4")};
        for (const event& each : clears)
            m_fight.fire(each);
        m_graph->request_state(death);
        // The hit rule has fired "+Wire3" already.
        m_fight.with_avatar([](avatar& player) { player.clear_anchor(); });
        m_fight.launch_reward(*this, *m_graph, m_pickups, reward_position, reward_velocity);
        break;
    }
    }
    dismiss_fans();
}

// The slots are weak, so a fan that is already gone is passed over. They are not emptied here:
// fan_at goes on returning a dismissed fan until its last owner lets it go.
void boss_pizza_oven::dismiss_fans()
{
    for (const boost::weak_ptr<fan>& each : m_fans)
        if (const boost::shared_ptr<fan> live = each.lock())
            live->dismiss();
}

boost::shared_ptr<boss_pizza_oven>
make_boss_pizza_oven(const boost::shared_ptr<animation_events_handler>& handler, int id,
                     const boost::weak_ptr<avatar>& player, const Ostrel::Matrix<1, 3, float>& position,
                     const boost::shared_ptr<event_system>& events, const Ostrel::Reference<Ostrel::Spline>& route_1,
                     const Ostrel::Reference<Ostrel::Spline>& route_2, const Ostrel::Reference<Ostrel::Spline>& route_3,
                     const Ostrel::Xfm<3, float>& camera_centre, const Ostrel::Xfm<3, float>& waypoint,
                     const boost::shared_ptr<sound_engine>& sound, const boost::shared_ptr<particle_system>& particles,
                     const boost::shared_ptr<pickup_space>& pickups)
{
    // Built with new rather than make_shared, which would do its own allocation and not pass the
    // tag.
    return boost::shared_ptr<boss_pizza_oven>(new (Ostrel::AllocTag{"boss_pizza_oven"}) boss_pizza_oven(
        handler, id, player, position, events, {route_1, route_2, route_3}, camera_centre, waypoint, sound, particles,
        pickups));
}

}  // namespace tal
