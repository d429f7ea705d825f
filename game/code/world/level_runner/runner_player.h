#pragma once
// The player as the level runner makes and drives it: the runner knows no avatar, only these
// questions and steps, so that any player (the game's, a stand-in, a test's) can play a level.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "Gfx/Process/Process.h"
#include "Gfx/View/View.h"
#include "Gfx/Visible/Visible.h"
#include "Solid/Space3.h"
#include "Win/Math/Matrix.h"
#include "world/world/level_player.h"

namespace tal {

class game_controls;
class event_system;
class objectives;
class pickup_space;
class animation_events_handler;
class save_game_level_data;

// What a player is made with: the slot's record of the level and the level's services.
struct player_services {
    boost::shared_ptr<save_game_level_data> level;
    boost::shared_ptr<game_controls> controls;
    boost::shared_ptr<event_system> events;
    boost::shared_ptr<tal::objectives> objectives;
    boost::shared_ptr<tal::pickup_space> pickups;
    boost::shared_ptr<animation_events_handler> animation_events;
    // Moves the loading screen on between stages of making the player (may be empty).
    boost::function<void()> show_progress;
};

// The spaces the player's avatar enters, the level's own.
struct player_spaces {
    Ostrel::Reference<Ostrel::ProcessSpace> processes;
    Ostrel::Reference<Ostrel::VisibleSpace3> visibles;
    Ostrel::Reference<Ostrel::Solid::Space3> bodies;
    Ostrel::Reference<Ostrel::Solid::Space3> triggers;
};

class runner_player {
public:
    virtual ~runner_player() = default;
    // The roles the level's entities see the player in.
    virtual level_player roles() = 0;
    virtual void set_position(const Ostrel::Matrix<1, 3, float>& start) = 0;
    virtual void enter_world(player_spaces& spaces) = 0;
    virtual void update() = 0;
    // Steps the camera and returns its refreshed view.
    virtual const Ostrel::View& update_camera() = 0;
    // In the 1280 x 720 reference space centred on the window.
    virtual void draw_hud() = 0;
    // In window pixels.
    virtual void draw_status_hud() = 0;
    // The level is done: no more pausing.
    virtual bool level_finished() = 0;
    // The avatar has finished: the score screen may show.
    virtual bool finished() = 0;
    virtual bool leave_requested() = 0;
    // Records the level as not completed.
    virtual void quit_level() = 0;
};

using player_maker = boost::function<boost::shared_ptr<runner_player>(const player_services& services)>;

}  // namespace tal
