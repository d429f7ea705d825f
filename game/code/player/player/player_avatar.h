#pragma once
// The avatar as the player drives it: the body the input goes to, whose size the player eases,
// whose flags end the level and whose state the HUD shows. The player never needs more of it.

#include <boost/shared_ptr.hpp>

#include "Gfx/Process/Process.h"
#include "Gfx/Visible/Visible.h"
#include "Win/Math/Matrix.h"
#include "services/re/name.h"
#include "world/entity/mortal.h"
#include "world/entity/point.h"
#include "world/level_runner/runner_player.h"
#include "world/world/level_player.h"

namespace tal {

class player_avatar {
public:
    using vec2 = Ostrel::Matrix<1, 2, float>;
    using vec3 = Ostrel::Matrix<1, 3, float>;

    virtual ~player_avatar() = default;

    // The roles the level's entities see the avatar in.
    virtual level_player roles() = 0;
    // What the camera and flying pickups follow.
    virtual boost::shared_ptr<point> focus_point() = 0;

    virtual void set_position(const vec3& at) = 0;
    virtual void enter_world(player_spaces& spaces) = 0;
    // Used by the avatar's next step. direction: (x, z) in the world.
    virtual void set_input(const vec2& direction, bool jump, bool weak, bool strong, bool strong_held, bool interact,
                           bool drop) = 0;

    // The body's position.
    virtual vec3 position() const = 0;
    virtual float scale() const = 0;
    // Also makes the avatar drop what it carries.
    virtual void set_scale(float scale) = 0;

    virtual bool finished() const = 0;
    virtual bool leave_requested() const = 0;
    virtual void request_leave() = 0;
    // Records the level's result; completed, the avatar stops playing and dances.
    virtual void finish_level(bool completed) = 0;

    virtual float health() const = 0;
    virtual int coins() const = 0;
    virtual int play_seconds() const = 0;
    virtual int ability() const = 0;
    virtual bool objective_arrow_hidden() const = 0;
    virtual float boss_meter() const = 0;
    virtual bool boss_meter_shown() const = 0;
    virtual float pickup_reach() const = 0;

    // The spaces the avatar is drawn and stepped in.
    virtual Ostrel::Reference<Ostrel::VisibleSpace3> visible_space() const = 0;
    virtual Ostrel::Reference<Ostrel::ProcessSpace> process_space() const = 0;
    // The new entity joins the level beside the avatar.
    virtual void spawn(const boost::shared_ptr<mortal>& entity) = 0;

    // The effect of a pickup that has reached the avatar.
    virtual void collect(const re::name& kind) = 0;
    virtual void on_global_throw() = 0;
    virtual void on_global_drop() = 0;
};

}  // namespace tal
