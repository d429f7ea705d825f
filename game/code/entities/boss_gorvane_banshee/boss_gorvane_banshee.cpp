/*
 * Runs a crystal puzzle and the scene that follows it from one process callback. Each step updates
 * the totems, and when one of them is filled or emptied the whole order is checked again. A right
 * order builds the captain in the banshee's spaces and switches to the capture state, where a step
 * counter times the events, the camera, the clips and the reward. The step also updates both
 * figures' graphs and sends each on to its last state. enter_locality has to come first, since it
 * gives the process and the banshee their spaces.
 */
#include "entities/boss_gorvane_banshee/boss_gorvane_banshee.h"

#include <boost/make_shared.hpp>

namespace tal {

namespace {

constexpr float pin_weight = 1.0f;

// The capture, in steps of the capture state from 0.
constexpr int kill_step = 0;
// These count from 0, because step_capture takes the counter's value before raising it.
constexpr int pin_step = 9;
constexpr int capture_clips_step = 99;
constexpr int release_step = 199;
constexpr int reward_step = 300;

const event drop_cage("+Drop_Cage!1.5");
const event kill_all_enemies("kill_all_enemies");

}  // namespace

// The captain is not built here: m_captain stays null until solve, and code that walks both
// figures has to allow for that. The process starts without a space and gets one in
// enter_locality.
boss_gorvane_banshee::boss_gorvane_banshee(int id, const boost::weak_ptr<avatar>& player, const xfm& transform,
                                           const boost::shared_ptr<event_system>& events,
                                           const std::array<xfm, totem_count>& totems, const xfm& banshee_spawn,
                                           const xfm& captain_spawn, const xfm& camera_centre,
                                           const boost::shared_ptr<pickup_space>& pickups,
                                           const boost::shared_ptr<animation_events_handler>& handler)
    : local(transform.t, arena_view_radius),
      id(id),
      m_fight(player, events),
      m_banshee(make_state_animated("Banshee.model", "Idle", "Trap", "Captured", banshee_spawn)),
      m_camera_centre(camera_centre.t),
      m_captain_transform(captain_spawn),
      m_process(nullptr, {this, &boss_gorvane_banshee::run}),
      m_pickups(pickups)
{
    for (int n = 0; n < totem_count; ++n)
        m_totems[n] = make_crystal_totem(totems[n], id, handler);
}

void boss_gorvane_banshee::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                          Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                          Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                                          Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    m_process.SetSpace(process_space);
    for (const boost::shared_ptr<crystal_totem>& totem : m_totems)
        totem->enter(process_space, visible_space, body_space, trigger_space);
    // leave_locality leaves the banshee in its spaces, so a second entry must not put its graph in
    // again. The totems do leave, and so they enter each time.
    if (!m_banshee->entered) {
        m_banshee->graph().enter(process_space, visible_space, body_space, trigger_space);
        m_banshee->entered = true;
    }
}

// The process is not taken out of its space here, which is why step goes on running.
void boss_gorvane_banshee::leave_locality()
{
    for (const boost::shared_ptr<crystal_totem>& totem : m_totems)
        totem->leave();
}

void boss_gorvane_banshee::step()
{
    for (const boost::shared_ptr<crystal_totem>& totem : m_totems)
        totem->update();
    // Only a change between empty and holding starts a check. The new value is stored first, so
    // one change is checked once.
    for (int n = 0; n < totem_count; ++n) {
        const bool holds = m_totems[n]->held_kind() != 0;
        if (holds != m_totem_holds[n]) {
            m_totem_holds[n] = holds;
            check_totems();
        }
    }
    // The captain is null until the puzzle is solved. The done state is requested on every step of
    // the acting state, and the graph refuses it until the acting clip has finished.
    for (state_animated* figure : {m_banshee.get(), m_captain.get()}) {
        if (!figure)
            continue;
        figure->graph().update();
        if (figure->graph().state() == state_animated::acting)
            figure->graph().request_state(state_animated::done);
    }
    switch (m_fight_state) {
    case opening:
        ++m_step_counter;
        if (m_step_counter == 1)
            m_fight.with_avatar([](avatar& player) { player.hide_objective_arrow(); });
        if (m_step_counter == opening_steps)
            m_fight_state = puzzle;
        break;
    case capture:
        step_capture();
        break;
    // The puzzle state needs no work here: the totem check above runs in every state and calls
    // solve itself.
    default:
        break;
    }
}

// Lit as far as the order is right from the first totem: up to the first that is empty or holds
// the wrong crystal, that one included when it holds one.
void boss_gorvane_banshee::check_totems()
{
    bool all_correct = true;
    for (int n = 0; n < totem_count; ++n) {
        const int held = m_totems[n]->held_kind();
        // Lit before all_correct is brought up to date, so the first wrong crystal still lights.
        // With kinds 1, 2, 4, 3 wanted and 1, 2, 3, 3 held, the first three totems light and the
        // fourth stays dark. With 1, 0, 4, 3 held, only the first lights.
        m_totems[n]->set_lit(all_correct && held != 0);
        all_correct = all_correct && held == expected_kinds[n];
    }
    // m_solved lets the win happen once; taking a crystal out and putting it back later changes
    // the lights but starts no second capture.
    if (all_correct && !m_solved)
        solve();
}

void boss_gorvane_banshee::solve()
{
    m_captain = make_state_animated("Gorvane.model", "Idle", "Captured", "Captured_Idle", m_captain_transform);
    // The banshee's graph already holds the four spaces, so the captain can enter them without the
    // boss keeping its own copies.
    const anim_graph& spaces = m_banshee->graph();
    m_captain->graph().enter(spaces.process_space, spaces.visible_space, spaces.collision_space,
                             spaces.second_collision_space);
    m_captain->entered = true;
    m_fight.fire(drop_cage);
    m_solved = true;
    // The opening used the same counter, so it must go back to 0 for the capture. step calls the
    // totem check before its switch, so the capture's step 0 runs within the same step as solve.
    m_step_counter = 0;
    m_fight_state = capture;
}

void boss_gorvane_banshee::step_capture()
{
    const int step = m_step_counter++;
    switch (step) {
    case kill_step:
        m_fight.fire(kill_all_enemies);
        break;
    case pin_step:
        m_fight.with_avatar([this](avatar& player) { player.set_anchor(m_camera_centre, pin_weight); });
        break;
    // Both figures start their clips on the same step; from here step moves each one to done when
    // its own clip ends.
    case capture_clips_step:
        m_banshee->graph().request_state(state_animated::acting);
        m_captain->graph().request_state(state_animated::acting);
        break;
    case release_step:
        m_fight.with_avatar([](avatar& player) { player.clear_anchor(); });
        break;
    case reward_step:
        m_fight.launch_reward(*this, m_banshee->graph(), m_pickups, {15.0f, 3.0f, 15.0f}, {0.0f, 8.0f, 0.0f});
        break;
    default:
        break;
    }
}

boost::shared_ptr<boss_gorvane_banshee>
make_boss_gorvane_banshee(int id, const boost::weak_ptr<avatar>& player, const Ostrel::Xfm<3, float>& transform,
                          const boost::shared_ptr<event_system>& events, const Ostrel::Xfm<3, float>& totem_1,
                          const Ostrel::Xfm<3, float>& totem_2, const Ostrel::Xfm<3, float>& totem_3,
                          const Ostrel::Xfm<3, float>& totem_4, const Ostrel::Xfm<3, float>& banshee_spawn,
                          const Ostrel::Xfm<3, float>& captain_spawn, const Ostrel::Xfm<3, float>& camera_centre,
                          const boost::shared_ptr<pickup_space>& pickups,
                          const boost::shared_ptr<animation_events_handler>& handler)
{
    // The totems' order matters: the n-th one is checked against expected_kinds[n].
    return boost::make_shared<boss_gorvane_banshee>(id, player, transform, events,
                                                    std::array{totem_1, totem_2, totem_3, totem_4}, banshee_spawn,
                                                    captain_spawn, camera_centre, pickups, handler);
}

}  // namespace tal
