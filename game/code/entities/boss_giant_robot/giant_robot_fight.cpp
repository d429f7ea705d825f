// The giant robot's step: its graph, the hatch that is releasing a robot, then its fight state.

#include <array>

#include "Win/Hash/Random.h"
#include "entities/boss_giant_robot/boss_giant_robot.h"
#include "entities/robot/robot.h"

namespace tal {

namespace {

// Indexed by hatch number in the order A1, B1, C1, A2, B2, C2, as are hatch_closings, m_spawns and
// m_spawned. The four must keep the same order, or a robot comes out of a hatch that did not open.
const std::array<event, hatch_count> hatch_openings = {event("-HatchA1"), event("-HatchB1"), event("-HatchC1"),
                                                       event("-HatchA2"), event("-HatchB2"), event("-HatchC2")};
const std::array<event, hatch_count> hatch_closings = {event("+HatchA1"), event("+HatchB1"), event("+HatchC1"),
                                                       event("+HatchA2"), event("+HatchB2"), event("+HatchC2")};
const event zoom_in_enter("CAMERA_EnterZoomIn");
const event zoom_in_exit("CAMERA_ExitZoomIn");
const event zoom_out_enter("CAMERA_EnterZoomOut");
const event zoom_out_exit("CAMERA_ExitZoomOut");
const event normal_speed("Normal_Speed");
const event increase_speed("Increase_Speed");
const event stop_speed("Stop_Speed");
const event enable_cloud("Enable_Cloud");
const event disable_cloud("Disable_Cloud");
const event boss_cloud("Enable Boss Cloud");
const event beam_end("GLOBAL_Beam_End");
const event lock_control("Lock_Control");
const event free_control("Free_Control");

constexpr int zoom_in_step = 10;
// Both periods are longer than close_frame, so a chosen hatch has closed again before the next one
// is chosen.
constexpr int calm_hatch_period = 150;
constexpr int vulnerable_hatch_period = 120;
// Counted from the step on which the hatch was chosen: the robot comes out 30 steps later and the
// hatch closes after 100.
constexpr int release_frame = 30;
constexpr int close_frame = 100;
// The panic step at which the robots of the last calm go.
constexpr int panic_clear_step = 65;
constexpr int reward_step = 30;
constexpr float pin_weight = 0.25f;
constexpr float normal_scroll = 1.5f;
constexpr float fast_scroll = 3.0f;
const Ostrel::Matrix<1, 3, float> reward_offset{0, 3.0f, 0};
const Ostrel::Matrix<1, 3, float> reward_velocity{0, 8.0f, 0};

}  // namespace

// Without a graph nothing runs, not even the counters. The graph is updated first, so the fight
// state below sees this step's graph state and clip end. The hatch runs before the fight state, so
// a hatch chosen on this step starts its countdown on the next.
void boss_giant_robot::step()
{
    if (!m_graph)
        return;
    m_graph->update();
    step_hatch();
    switch (m_fight.state) {
    case boss_fight::intro:
        step_intro();
        break;
    case boss_fight::calm:
        step_calm();
        break;
    case boss_fight::vulnerable:
        step_vulnerable();
        break;
    case boss_fight::panic:
        step_panic();
        break;
    case boss_fight::defeated:
        step_defeated();
        break;
    case boss_fight::waiting:
        step_waiting();
        break;
    }
}

void boss_giant_robot::step_hatch()
{
    if (m_pending_hatch < 0)
        return;
    ++m_hatch_countdown;
    if (m_hatch_countdown == release_frame)
        release_robot(m_pending_hatch);
    if (m_hatch_countdown == close_frame) {
        m_fight.fire(hatch_closings[m_pending_hatch]);
        m_pending_hatch = -1;
    }
}

// The setup goes out once, on the first step, as long as the counter starts at 0; the idle request
// is repeated on every step.
void boss_giant_robot::step_waiting()
{
    ++m_fight.step_counter;
    if (m_fight.step_counter == 1) {
        m_fight.with_avatar([](avatar& player) { player.hide_objective_arrow(); });
        m_fight.fire(disable_cloud);
        m_fight.fire(boss_cloud);
        m_fight.fire(beam_end);
        fire_hatches(false);
        conveyor_stop();
    }
    if (m_fight.step_counter == zoom_in_step)
        m_fight.fire(zoom_in_enter);
    m_graph->request_state(idle);
}

void boss_giant_robot::step_intro()
{
    ++m_fight.step_counter;
    m_graph->request_state(intro_clip);
    if (m_fight.step_counter == 1)
        m_fight.fire(zoom_in_exit);
    if (m_fight.step_counter == 2) {
        m_fight.fire(zoom_out_enter);
        m_fight.with_avatar([this](avatar& player) {
            player.set_anchor(m_camera_centre.t, pin_weight);
            player.add_walk_target(m_waypoint);
        });
        m_fight.fire(lock_control);
    }
    // The graph state is checked along with the clip's end, because a finished clip may belong to
    // the state before the intro. enter_calm also puts the counter back to 0, so this branch runs
    // once.
    if (m_fight.step_counter >= 3 && m_graph->state() == intro_clip && m_graph->clip_finished()) {
        conveyor_normal();
        enter_calm();
        m_fight.fire(free_control);
        m_fight.start_music(m_sound);
    }
}

// Reached from the end of the intro and from the end of the panic. It closes all hatches and frees
// all six slots, so each calm starts with no robot counted and its first hatch 150 steps away.
void boss_giant_robot::enter_calm()
{
    m_fight.step_counter = 0;
    fire_hatches(false);
    remove_robots();
    m_graph->request_state(attack);
    m_fight.state = boss_fight::calm;
}

void boss_giant_robot::step_calm()
{
    // The end of the attack clip, not a step count, ends the calm. The state is checked too, since
    // a clip that ended before the attack began must not count.
    if (m_graph->state() == attack && m_graph->clip_finished()) {
        enter_vulnerable();
        return;
    }
    // Counted up before the test, so step 0 chooses nothing; hatches are chosen on steps 150, 300
    // and so on.
    if (++m_fight.step_counter % calm_hatch_period == 0)
        choose_hatch();
}

// The weak point opens; hits count once it stands open (graph state 5).
void boss_giant_robot::enter_vulnerable()
{
    m_fight.step_counter = 0;
    m_graph->request_state(resting_up);
    m_fight.state = boss_fight::vulnerable;
    m_fight.present_meter();
}

void boss_giant_robot::step_vulnerable()
{
    // Once the graph goes down from its rest, no more hatches are chosen and no other state is
    // requested; the panic begins when that clip ends.
    if (m_graph->state() == resting_down) {
        if (m_graph->clip_finished())
            enter_panic();
        return;
    }
    m_graph->request_state(resting_idle);
    if (++m_fight.step_counter % vulnerable_hatch_period == 0)
        choose_hatch();
}

// All hatches open at once here and stay open until enter_calm closes them. The counter must go
// back to 0, since step_panic times everything from it.
void boss_giant_robot::enter_panic()
{
    m_fight.step_counter = 0;
    conveyor_fast();
    fire_hatches(true);
    m_fight.fire(enable_cloud);
    m_graph->request_state(panic_back);
    m_fight.state = boss_fight::panic;
    m_fight.show_meter(false);
}

void boss_giant_robot::step_panic()
{
    // Drops a hatch chosen while the robot rested, which would otherwise close by itself in the
    // middle of the panic.
    m_pending_hatch = -1;
    const int old = m_fight.step_counter++;
    // This test must come before the next one, which is also true when old equals panic_length. So
    // the way back is requested once, and later steps only wait for its clip to end.
    if (old == panic_length) {
        conveyor_normal();
        m_fight.fire(disable_cloud);
        m_graph->request_state(panic_forward);
    } else if (old + 1 > panic_length) {
        if (m_graph->state() == panic_forward && m_graph->clip_finished())
            enter_calm();
    } else if (old + 1 == panic_clear_step) {
        remove_robots();
    } else {
        m_graph->request_state(panic_back_idle);
    }
}

// The counter moves only while the finished death clip stands, so the reward comes on the 30th
// such step, not 30 steps after the last hit.
void boss_giant_robot::step_defeated()
{
    if (m_graph->state() != death || !m_graph->clip_finished())
        return;
    ++m_fight.step_counter;
    if (m_fight.step_counter == 1) {
        conveyor_stop();
        m_fight.fire(zoom_out_exit);
        m_fight.with_avatar([](avatar& player) {
            player.clear_anchor();
            player.show_boss_meter(false);
        });
    }
    // Tested for equality, because the counter goes on rising and the reward must be launched
    // once.
    if (m_fight.step_counter == reward_step) {
        fire_hatches(false);
        m_fight.launch_reward(*this, *m_graph, m_pickups, m_waypoint.t + reward_offset, reward_velocity);
    }
}

void boss_giant_robot::choose_hatch()
{
    std::array<bool, hatch_count> free{};
    int alive = 0;
    for (int hatch = 0; hatch < hatch_count; ++hatch) {
        // A slot is free once its robot has been destroyed, not when it dies: a dead robot that
        // something still owns keeps its hatch taken and counts as alive.
        free[hatch] = m_spawned[hatch].expired();
        alive += free[hatch] ? 0 : 1;
    }
    // The tal:: is needed, because the member of the same name hides the free function. For
    // example, with all hatches free, the robot resting and a draw of 7, r is 7 % 6 = 1: A1 takes
    // it to 0, B1 to -1 but may not open, so C1 does.
    const int chosen =
        tal::choose_hatch(free, alive, m_fight.state == boss_fight::vulnerable, [] { return Ostrel::Random(); });
    // With three robots alive this turn is skipped, and the next try comes a full period later.
    if (chosen < 0)
        return;
    m_pending_hatch = chosen;
    m_hatch_countdown = 0;
    m_fight.fire(hatch_openings[chosen]);
}

void boss_giant_robot::release_robot(int hatch)
{
    const boost::shared_ptr<robot> released =
        make_robot(m_graph->events_handler(), sentry_id, m_spawns[hatch], m_fight.avatar_target());
    spawn(released);
    // The robot joins the same four spaces as the boss's graph. The call gets local copies, so the
    // graph's own handles stay as they are.
    Ostrel::Reference<Ostrel::ProcessSpace> process_space = m_graph->process_space;
    Ostrel::Reference<Ostrel::VisibleSpace3> visible_space = m_graph->visible_space;
    Ostrel::Reference<Ostrel::Solid::Space3> body_space = m_graph->collision_space;
    Ostrel::Reference<Ostrel::Solid::Space3> trigger_space = m_graph->second_collision_space;
    released->enter_locality(process_space, visible_space, body_space, trigger_space);
    // Held weakly: the slot does not keep the robot alive, and choose_hatch sees the hatch as free
    // once the robot is gone.
    m_spawned[hatch] = released;
}

// Each slot is reset at once, so its hatch is free even while something else still owns the dead
// robot. The pending hatch is dropped too, or it could release a new robot just after the
// clearing.
void boss_giant_robot::remove_robots()
{
    for (boost::weak_ptr<mortal>& spawned : m_spawned) {
        if (const boost::shared_ptr<mortal> live = spawned.lock())
            live->die();
        spawned.reset();
    }
    m_pending_hatch = -1;
}

void boss_giant_robot::fire_hatches(bool opening) const
{
    for (const event& each : opening ? hatch_openings : hatch_closings)
        m_fight.fire(each);
}

// The event goes out only if the scroll still exists, so the belt's look and the level's speed
// change together.
void boss_giant_robot::conveyor_normal()
{
    if (const boost::shared_ptr<uv_scroll> scroll = m_scroll.lock()) {
        scroll->set_speed_1(normal_scroll);
        scroll->set_speed_2(normal_scroll);
        m_fight.fire(normal_speed);
    }
}

void boss_giant_robot::conveyor_fast()
{
    if (const boost::shared_ptr<uv_scroll> scroll = m_scroll.lock()) {
        scroll->set_speed_1(fast_scroll);
        scroll->set_speed_2(fast_scroll);
        m_fight.fire(increase_speed);
    }
}

void boss_giant_robot::conveyor_stop()
{
    if (const boost::shared_ptr<uv_scroll> scroll = m_scroll.lock()) {
        scroll->set_speed_2(0.0f);
        m_fight.fire(stop_speed);
    }
}

}  // namespace tal
