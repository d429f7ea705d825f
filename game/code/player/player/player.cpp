/*
 * Runs one level's player by joining controls, camera, pickups, objectives and HUD around an
 * avatar. Level events only change small flags, counters and targets or call the avatar or camera;
 * the flags and targets take effect in the next update. Each update eases the size, moves the
 * camera, hands over input, then handles the finish and collects pickups, and the HUD draws read
 * the state that leaves. Building takes two steps, construction and then subscription, which
 * make_player does in that order.
 */
#include "player/player/player.h"

#include <algorithm>
#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include "player/pickups/collected_pickup.h"
#include "player/pickups/pickup_space.h"
#include "services/controls/game_controls.h"
#include "world/level_events/event_system.h"
#include "world/objectives/objectives.h"

namespace tal {

player::player(const player_services& services, const boost::shared_ptr<player_avatar>& avatar)
    : m_objectives(services.objectives),
      m_controls(services.controls),
      m_events(services.events),
      m_pickups(services.pickups),
      m_avatar(avatar),
      m_camera(make_follow_camera(avatar->focus_point())),
      m_hud(make_hud(services.show_progress))
{
}

void player::subscribe_level_events()
{
    // The handlers capture raw pointers to the player, its avatar and its camera, which are valid
    // only while the player lives. The weak pointer passes that lifetime on without keeping the
    // player alive.
    const boost::weak_ptr<const void> lifetime = shared_from_this();
    const auto on = [this, &lifetime](const char* name, const boost::function<void()>& handler) {
        // boost::bind's result ignores surplus call arguments, so handlers that take none can
        // still be called with some.
        subscribe_level_event(*m_events, event(name), boost::bind(handler), lifetime);
    };
    player_avatar* const body = m_avatar.get();
    follow_camera* const camera = m_camera.get();
    on("GLOBAL_Throw", [body] { body->on_global_throw(); });
    on("GLOBAL_Drop", [body] { body->on_global_drop(); });
    on("GLOBAL_Load", [] {});
    // Enter and Exit rows pair up with +1 and -1 on the same counter, so a matched pair sums to
    // zero. A new zoom needs both rows.
    const struct {
        const char* name;
        int counter;
        int delta;
    } zooms[] = {
        {"CAMERA_EnterZoomIn", follow_camera::zoom_in, +1},
        {"CAMERA_ExitZoomIn", follow_camera::zoom_in, -1},
        {"CAMERA_EnterZoomOut", follow_camera::zoom_out, +1},
        {"CAMERA_ExitZoomOut", follow_camera::zoom_out, -1},
        {"CAMERA_EnterZoomLevelComplete", follow_camera::level_complete, +1},
        {"CAMERA_ExitZoomLevelComplete", follow_camera::level_complete, -1},
    };
    for (const auto& zoom : zooms)
        on(zoom.name, [camera, zoom] { camera->zoom(zoom.counter, zoom.delta); });

    // A second "Freeze" restarts the count at 200 rather than adding to it.
    on("Freeze", [this] { m_freeze_frames = freeze_length; });
    on("Lock_Control", [this] { m_control_locked = true; });
    on("Free_Control", [this] { m_control_locked = false; });
    on("Shrink machine", [this] { toggle_shrink(); });
    on("Boss defeated", [body] { body->finish_level(true); });
}

// Only a size at rest toggles: while the avatar is still easing the machine does nothing.
void player::toggle_shrink()
{
    const float scale = m_avatar->scale();
    // Exact comparison works here because ease_scale clamps its last step onto the target, so a
    // finished ease lands on 1.0 or 0.5 and not merely near it.
    if (scale == 1.0f)
        m_target_scale = shrunk_scale;
    else if (scale == shrunk_scale)
        m_target_scale = 1.0f;
}

void player::update()
{
    ease_scale();
    m_camera->update();
    // The old value is tested, so a count of 200 blocks the updates that see 200 down to 1, and
    // the one that sees 0 takes input again. While blocked, set_input is not called at all, and a
    // finished level cannot be left by button either.
    const int frozen = m_freeze_frames--;
    if (frozen <= 0 && !m_control_locked)
        hand_over_input();

    if (m_avatar->finished()) {
        // If leaving was already requested when the finish is first seen, the panel is not raised.
        if (!m_finish_shown && !m_avatar->leave_requested())
            m_finish_shown = true;
        // The avatar stays finished over many updates, so without this flag the zoom would be
        // added again in each one.
        if (!m_completion_zoom_done) {
            m_camera->zoom(follow_camera::level_complete, +1);
            m_completion_zoom_done = true;
        }
    }

    // A finished avatar takes nothing more, so the pickups stay where they are.
    if (m_avatar->health() > 0.0f && !m_avatar->finished()) {
        const player_avatar::vec3 body = m_avatar->position();
        m_pickups->collect({body.x, body.y + collect_height, body.z}, m_avatar->pickup_reach(), m_avatar->scale(),
                           [this](const coin_info& taken) { on_collected(taken); });
    }
}

// Moves the size at most 0.01 per update, so going from 1.0 to 0.5 takes about 50. The clamp
// prevents overshoot: from 0.504 the step would give 0.494, and max makes it 0.5. At the target
// set_scale is not called, which matters because it also makes the avatar drop what it carries.
void player::ease_scale()
{
    const float scale = m_avatar->scale();
    if (m_target_scale < scale)
        m_avatar->set_scale(std::max(scale - scale_step, m_target_scale));
    else if (m_target_scale > scale)
        m_avatar->set_scale(std::min(scale + scale_step, m_target_scale));
}

void player::hand_over_input()
{
    const game_controls* controls = m_controls.get();
    Ostrel::Input::Position stick;
    move_vector(stick, controls);
    stick.y = -stick.y;
    // The direction is relative to the camera, which update has already moved this frame.
    m_avatar->set_input(m_camera->relative_direction(stick), jump_pressed(controls), weak_pressed(controls),
                        strong_pressed(controls), strong_held(controls), interact_pressed(controls),
                        drop_pressed(controls));
    if (m_avatar->finished() && (pause_pressed(controls) || confirm_pressed(controls)))
        m_avatar->request_leave();
}

// The pickup's effect reaches the avatar with its flying copy, not in the frame it is taken.
void player::on_collected(const coin_info& taken)
{
    // The callback may run long after the pickup was taken, so it holds the avatar weakly. If the
    // avatar is gone by then, lock returns null and the effect is dropped.
    const boost::weak_ptr<player_avatar> receiver = m_avatar;
    m_avatar->spawn(make_collected_pickup(taken.kind, taken.model, m_avatar->visible_space(), m_avatar->process_space(),
                                          taken.position, taken.angle, m_avatar->focus_point(),
                                          [receiver](const re::name& kind) {
                                              if (const boost::shared_ptr<player_avatar> avatar = receiver.lock())
                                                  avatar->collect(kind);
                                          }));
}

const Ostrel::View& player::update_camera()
{
    m_camera->update();
    // The view is updated after the camera has moved, so the returned reference reflects this
    // call's position.
    m_camera->view().Update();
    return m_camera->view();
}

// With no objective left an arrow would point a fixed way at nothing, so it hides, as it does
// for an empty first slot.
player_avatar::vec3 player::objective_direction() const
{
    const auto& goals = m_objectives->positions();
    // The emptiness test must come first, since front() on an empty list is undefined. With the
    // avatar at x 3 and the goal at x 10, the x part is -7.
    return m_avatar->position() - (goals.empty() ? objectives::empty_slot() : goals.front());
}

void player::draw_hud()
{
    // Once raised, the panel replaces the whole boss-level HUD.
    if (m_finish_shown) {
        m_hud->draw_level_complete(m_avatar->coins(), m_avatar->play_seconds());
        return;
    }
    m_hud->draw_boss_level(m_avatar->health(), max_health, m_avatar->coins(), objective_direction(),
                           m_avatar->objective_arrow_hidden(), m_avatar->ability(), m_avatar->boss_meter(),
                           m_avatar->boss_meter_shown());
}

// Unlike draw_hud, this ignores m_finish_shown, so it keeps drawing the status after the finish.
void player::draw_status_hud()
{
    m_hud->draw_level(m_avatar->health(), max_health, m_avatar->coins(), objective_direction(), m_avatar->ability());
}

boost::shared_ptr<player> make_player(const player_services& services, const boost::shared_ptr<player_avatar>& avatar)
{
    const boost::shared_ptr<player> made = boost::make_shared<player>(services, avatar);
    // Subscribing calls shared_from_this, which needs a shared_ptr that already owns the player,
    // so it cannot move into the constructor.
    made->subscribe_level_events();
    return made;
}

}  // namespace tal
