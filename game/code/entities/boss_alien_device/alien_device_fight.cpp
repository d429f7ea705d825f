// The alien device's step: its graph, then its fight state.

#include <array>

#include "entities/agent/agent.h"
#include "entities/alien_bomb/bomb.h"
#include "entities/boss_alien_device/boss_alien_device.h"
#include "world/level_particles/one_shot_effect.h"

namespace tal {

namespace {

const std::array<event, 4> ducts_off = {event("Duct1_Off"), event("Duct2_Off"), event("Duct3_Off"), event("Duct4_Off")};
// After the first, second and third attack: the duct that leads into the machine, then a tile.
const std::array<event, 3> ducts_on = {event("Duct1_On"), event("Duct2_On"), event("Duct3_On")};
const std::array<event, 3> attack_tiles = {event("+TileB1"), event("+TileA2"), event("+TileC2")};
const event arena_tile("+Tile3");
const event zoom_in_enter("CAMERA_EnterZoomIn");
const event zoom_in_exit("CAMERA_ExitZoomIn");
const event zoom_out_enter("CAMERA_EnterZoomOut");
const event zoom_out_exit("CAMERA_ExitZoomOut");
const event launcher_up("+Missile_Launcher");
const event launcher_down("-Missile_Launcher");
const event lock_control("Lock_Control");
const event free_control_soon("Free_Control!1.5");
const event free_control_later("Free_Control!6");
const event start_shrink("Start Shrink");

constexpr int zoom_in_step = 10;
constexpr int intro_length = 40;
constexpr int launcher_step = 100;
// Agents come every 90 steps and bombs every 100 once 300 steps have gone; no bomb from 700 on.
constexpr int quiet_steps = 300;
// In an attack of 770 steps this tries an agent at steps 360, 450, 540, 630 and 720; bombs come at
// 400, 500 and 600.
constexpr int agent_period = 90;
constexpr int bomb_period = 100;
constexpr int last_bomb_before = 700;
// The shrink step whose old count is this opens the way in and makes the boss hittable.
constexpr int opening_step = 5;
constexpr int down_time = 280;
constexpr int reward_step = 40;
constexpr float pin_weight = 0.3f;
constexpr float inside_above = 5.0f;
constexpr float down_below = 3.0f;
const Ostrel::Matrix<1, 3, float> reward_position{0, 5.0f, 0};

}  // namespace

void boss_alien_device::step()
{
    m_graph->update();
    // The state is read once a step, so when a step function changes it, the new state's function
    // first runs on the next step.
    switch (m_fight.state) {
    case intro:
        step_intro();
        break;
    case attack:
        step_attack();
        break;
    case shrink:
        step_shrink();
        break;
    case inside:
        step_inside();
        break;
    case defeated:
        step_defeated();
        break;
    case waiting:
        step_waiting();
        break;
    }
}

void boss_alien_device::fire_ducts_off() const
{
    for (const event& each : ducts_off)
        m_fight.fire(each);
}

// The counter goes on past 10, so the events here do not fire again until something sets it back.
void boss_alien_device::step_waiting()
{
    ++m_fight.step_counter;
    if (m_fight.step_counter == 1) {
        m_fight.with_avatar([](avatar& player) { player.hide_objective_arrow(); });
        fire_ducts_off();
    }
    if (m_fight.step_counter == zoom_in_step)
        m_fight.fire(zoom_in_enter);
    m_graph->request_state(idle);
}

void boss_alien_device::step_intro()
{
    // start left the counter at 0, so the first intro step sees 1 and runs the opening once.
    ++m_fight.step_counter;
    m_graph->request_state(idle);
    if (m_fight.step_counter == 1) {
        m_fight.fire(zoom_in_exit);
        m_fight.with_avatar([this](avatar& player) { player.add_walk_target(m_waypoint); });
        m_fight.fire(lock_control);
        // A level without sound plays the fight silent.
        if (const boost::shared_ptr<animation_events_handler> handler = m_graph->events_handler())
            if (const boost::shared_ptr<sound_engine> engine = handler->sound_engine())
                m_fight.start_music(engine);
    }
    if (m_fight.step_counter == intro_length) {
        m_fight.fire(zoom_out_enter);
        m_fight.fire(arena_tile);
        begin_attack();
    }
}

// Callers fire the zoom-out entry first; step_shrink undoes it and the anchor once the avatar is
// in the machine. Clearing the counter here lets step_attack count from its own start.
void boss_alien_device::begin_attack()
{
    m_fight.step_counter = 0;
    m_fight.state = attack;
    fire_ducts_off();
    m_fight.with_avatar([this](avatar& player) { player.set_anchor(m_camera_centre, pin_weight); });
}

void boss_alien_device::step_attack()
{
    m_graph->request_state(idle);
    // old and n are the count before and after this step: n runs from 1 to 770, and the call that
    // finds old at 770 ends the attack without releasing or throwing anything.
    const int old = m_fight.step_counter++;
    if (old == attack_length) {
        end_attack();
        return;
    }
    const int n = m_fight.step_counter;
    if (n > quiet_steps && n % agent_period == 0)
        release_agents();
    if (n > quiet_steps && n < last_bomb_before && n % bomb_period == 0)
        throw_bomb();
    if (n == launcher_step) {
        m_fight.fire(launcher_up);
        m_fight.fire(free_control_soon);
    }
}

void boss_alien_device::end_attack()
{
    m_fight.step_counter = 0;
    m_fight.state = shrink;
    m_fight.fire(launcher_down);
    // From the fourth attack on only the launcher goes down: the count stays at 3, which would be
    // past the end of both event lists.
    if (m_attack_count >= attacks_with_events)
        return;
    m_bomb.reset();
    m_fight.fire(ducts_on[m_attack_count]);
    m_fight.fire(attack_tiles[m_attack_count]);
    ++m_attack_count;
}

void boss_alien_device::throw_bomb()
{
    m_bomb.reset();
    m_bomb = make_bomb(id, m_launcher, bomb_velocities[bomb_order[m_bomb_cursor]], m_graph->process_space,
                       m_graph->visible_space, m_graph->collision_space, m_graph->second_collision_space,
                       m_graph->events_handler());
    spawn(m_bomb);
    // The cursor is kept between attacks. At 8 it picks velocity 5, and then (8 + 1) % 9 takes it
    // back to 0.
    m_bomb_cursor = (m_bomb_cursor + 1) % int(bomb_order.size());
}

// One agent a time: the first empty slot is filled.
void boss_alien_device::release_agents()
{
    // A slot is empty once its agent has been destroyed, so at most two released agents exist at a
    // time, and with both slots taken this does nothing.
    for (int slot = 0; slot < int(m_agents.size()); ++slot)
        if (m_agents[slot].expired()) {
            release_agent(slot);
            return;
        }
}

void boss_alien_device::release_agent(int slot)
{
    const boost::shared_ptr<agent> released =
        make_agent(m_graph->events_handler(), agent_id, m_spawners[slot], m_fight.avatar_target(), agent::boss_agent);
    spawn(released);
    // Copies, so that nothing the call does to its arguments can change the graph's own
    // references.
    Ostrel::Reference<Ostrel::ProcessSpace> process_space = m_graph->process_space;
    Ostrel::Reference<Ostrel::VisibleSpace3> visible_space = m_graph->visible_space;
    Ostrel::Reference<Ostrel::Solid::Space3> body_space = m_graph->collision_space;
    Ostrel::Reference<Ostrel::Solid::Space3> trigger_space = m_graph->second_collision_space;
    released->enter_locality(process_space, visible_space, body_space, trigger_space);
    m_agents[slot] = released;
    released->set_alert_range(agent_alert_range);
    spawn(make_particle_emitter_effect(m_particles, agent_effect, m_spawners[slot], m_graph->process_space,
                                       m_graph->visible_space));
}

void boss_alien_device::step_shrink()
{
    m_graph->request_state(idle);
    // end_attack set the counter to 0 and the old value is compared, so this is the sixth step of
    // the shrink.
    if (m_fight.step_counter++ == opening_step) {
        m_fight.fire(start_shrink);
        m_fight.invulnerable = false;
    }
    // There is no time limit: with the avatar dead, gone or at height 5 or lower the fight stays
    // in this state.
    const boost::shared_ptr<const target> live = lock_live_target(m_fight.avatar_target());
    if (!live || live->position().y <= inside_above)
        return;
    m_fight.state = inside;
    // The way down is counted from the moment the avatar is in, however long it took to get there.
    m_fight.step_counter = 0;
    m_fight.fire(zoom_out_exit);
    m_fight.with_avatar([](avatar& player) { player.clear_anchor(); });
    m_fight.present_meter();
    fire_ducts_off();
}

// Counts only steps spent below height 3: climbing back pauses the count and does not restart it,
// so the first-step events come once. At height 4, say, the avatar neither gets in nor counts as
// down, which keeps small moves around one height from flipping the fight.
bool boss_alien_device::count_step_down()
{
    const boost::shared_ptr<const target> live = lock_live_target(m_fight.avatar_target());
    if (!live || live->position().y >= down_below)
        return false;
    if (++m_fight.step_counter == 1) {
        m_fight.show_meter(false);
        m_fight.fire(lock_control);
        m_fight.fire(free_control_later);
        m_fight.fire(start_shrink);
        fire_ducts_off();
    }
    return true;
}

// No hit is needed to go on: 280 steps counted below height 3 bring the next attack.
void boss_alien_device::step_inside()
{
    if (count_step_down() && m_fight.step_counter == down_time) {
        m_fight.fire(zoom_out_enter);
        begin_attack();
    }
}

void boss_alien_device::step_defeated()
{
    // The counter stands at 40 if the avatar then climbs back above height 3; the false result
    // stops the test there, so the reward is not launched a second time.
    if (count_step_down() && m_fight.step_counter == reward_step)
        m_fight.launch_reward(*this, *m_graph, m_pickups, reward_position, m_waypoint.t);
}

}  // namespace tal
