/*
 * Fills the player interface with a motionless body and a camera following it. The player, its
 * camera and the roles it hands out are all built on that one body, so moving it in set_position
 * is enough. World entry and HUD calls do nothing and the finish queries answer false, which
 * leaves the back press as the one way this player asks to end a level.
 */
#include "stand_in_player.h"

#include <boost/make_shared.hpp>

#include "player/camera/follow_camera.h"
#include "services/controls/game_controls.h"
#include "world/entity/mortal.h"
#include "world/entity/point.h"
#include "world/entity/target.h"

namespace tal {

namespace {

struct standing_body : point, target, mortal {
    Ostrel::Matrix<1, 3, float> position() const override { return at; }
    bool targetable() const override { return false; }
    Ostrel::Xfm<3, float> transform() const override
    {
        Ostrel::Xfm<3, float> placed = Ostrel::Xfm<3, float>().Identity();
        placed.t = at;
        return placed;
    }
    float health() const override { return 100; }

    Ostrel::Matrix<1, 3, float> at = {0, 0, 0};
};

class stand_in_player : public runner_player {
public:
    explicit stand_in_player(const boost::shared_ptr<game_controls>& controls) : m_controls(controls) {}

    level_player roles() override { return level_player_of(m_body); }
    void set_position(const Ostrel::Matrix<1, 3, float>& start) override { m_body->at = start; }
    void enter_world(player_spaces&) override {}
    void update() override
    {
        // Latched: nothing here resets m_leave, so a single press still counts if the request is
        // read some updates later.
        if (menu_back(m_controls.get()))
            m_leave = true;
    }
    const Ostrel::View& update_camera() override
    {
        m_camera->update();
        // Comes after the camera's own update, so that the returned view reflects this frame's
        // step.
        m_camera->view().Update();
        return m_camera->view();
    }
    void draw_hud() override {}
    void draw_status_hud() override {}
    bool level_finished() override { return false; }
    bool finished() override { return false; }
    bool leave_requested() override { return m_leave; }
    // Nothing of the level is recorded yet.
    void quit_level() override {}

private:
    boost::shared_ptr<game_controls> m_controls;
    boost::shared_ptr<standing_body> m_body = boost::make_shared<standing_body>();
    // Members are initialized in declaration order, so m_body must stay declared above the camera
    // that is built from it.
    boost::shared_ptr<follow_camera> m_camera = make_follow_camera(m_body);
    bool m_leave = false;
};

}  // namespace

boost::shared_ptr<runner_player> make_stand_in_player(const player_services& services)
{
    return boost::make_shared<stand_in_player>(services.controls);
}

}  // namespace tal
