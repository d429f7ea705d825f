#pragma once
// The person playing, as one level sees them: the avatar, the follow camera and the HUD. Each
// frame the player turns the controls into the avatar's input (unless frozen or locked), eases the
// avatar's size toward its target, collects the pickups around it and, once the avatar has
// finished, shows the stage-complete panel and zooms the camera in. It answers five level events
// ("Freeze", "Lock_Control", "Free_Control", "Shrink machine", "Boss defeated") and the avatar's
// and camera's global ones. The level ends through the avatar's finished and leave-requested
// flags. Game thread only.

#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "player/camera/follow_camera.h"
#include "player/hud/hud.h"
#include "player/pickups/coin_info.h"
#include "player/player/player_avatar.h"
#include "world/level_runner/runner_player.h"

namespace tal {

class player final : public runner_player, public boost::enable_shared_from_this<player> {
public:
    // Input is ignored for this many updates after a "Freeze".
    static constexpr int freeze_length = 200;
    // Scale change per update while easing.
    static constexpr float scale_step = 0.01f;
    static constexpr float shrunk_scale = 0.5f;
    // Pickups are taken around this point above the avatar's body position.
    static constexpr float collect_height = 0.5f;
    static constexpr float max_health = 100.0f;

    player(const player_services& services, const boost::shared_ptr<player_avatar>& avatar);
    player(const player&) = delete;
    player& operator=(const player&) = delete;

    level_player roles() override { return m_avatar->roles(); }
    void set_position(const Ostrel::Matrix<1, 3, float>& start) override { m_avatar->set_position(start); }
    void enter_world(player_spaces& spaces) override { m_avatar->enter_world(spaces); }
    // Once a frame, after the world update.
    void update() override;
    const Ostrel::View& update_camera() override;
    void draw_hud() override;
    void draw_status_hud() override;
    bool level_finished() override { return m_avatar->finished(); }
    bool finished() override { return m_avatar->finished(); }
    bool leave_requested() override { return m_avatar->leave_requested(); }
    void quit_level() override { m_avatar->finish_level(false); }

    // From the first objective to the avatar; not finite, so that the HUD shows no arrow, while the
    // first slot is empty and once no objective is left.
    player_avatar::vec3 objective_direction() const;

    player_avatar& avatar() const { return *m_avatar; }
    follow_camera& camera() const { return *m_camera; }
    float target_scale() const { return m_target_scale; }
    bool finish_shown() const { return m_finish_shown; }

private:
    friend boost::shared_ptr<player> make_player(const player_services&, const boost::shared_ptr<player_avatar>&);

    void subscribe_level_events();
    void ease_scale();
    void hand_over_input();
    void toggle_shrink();
    void on_collected(const coin_info& taken);

    boost::shared_ptr<tal::objectives> m_objectives;
    boost::shared_ptr<game_controls> m_controls;
    boost::shared_ptr<event_system> m_events;
    boost::shared_ptr<pickup_space> m_pickups;
    boost::shared_ptr<player_avatar> m_avatar;
    boost::shared_ptr<follow_camera> m_camera;
    boost::shared_ptr<hud> m_hud;
    float m_target_scale = 1.0f;
    // Counts down every update, without a lower bound.
    int m_freeze_frames = 0;
    bool m_control_locked = false;
    bool m_completion_zoom_done = false;
    // Never goes back: the stage-complete panel stays.
    bool m_finish_shown = false;
};

// The player around the avatar, subscribed to its level events on the services' event system.
boost::shared_ptr<player> make_player(const player_services& services, const boost::shared_ptr<player_avatar>& avatar);

struct debug_options;
// The game's player, around the game's avatar made from the level's record with the debug
// options, the level's pickup space and its animation events handler.
boost::shared_ptr<player> make_player(const player_services& services, const boost::shared_ptr<debug_options>& debug);

}  // namespace tal
