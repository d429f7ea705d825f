// The game's avatar behind the player's view of it.

#include <boost/make_shared.hpp>

#include "player/avatar/avatar.h"
#include "player/player/player.h"

namespace tal {

namespace {

// Adapter that lets the player drive an avatar through the player_avatar interface. Calls pass
// straight to the one shared avatar it holds, with no state or checks of its own, so a changed
// rule belongs in the avatar or the player. A few calls reshape arguments: the spaces are split
// into four and the input direction into x and y.
class driven_avatar final : public player_avatar {
public:
    explicit driven_avatar(const boost::shared_ptr<avatar>& driven) : m_avatar(driven) {}

    // The same avatar is passed for both arguments, so one object stands behind the roles handed
    // out.
    level_player roles() override { return level_player_of(m_avatar, m_avatar); }
    // The avatar is its own focus point, so a holder of the returned pointer shares ownership of
    // the avatar itself.
    boost::shared_ptr<point> focus_point() override { return m_avatar; }
    void set_position(const vec3& at) override { m_avatar->set_position(at); }
    void enter_world(player_spaces& spaces) override
    {
        m_avatar->enter_world(spaces.processes, spaces.visibles, spaces.bodies, spaces.triggers);
    }
    void set_input(const vec2& direction, bool jump, bool weak, bool strong, bool strong_held, bool interact,
                   bool drop) override
    {
        m_avatar->set_input(direction.x, direction.y, jump, weak, strong, strong_held, interact, drop);
    }
    vec3 position() const override { return m_avatar->body_position(); }
    float scale() const override { return m_avatar->scale(); }
    void set_scale(float scale) override { m_avatar->set_scale(scale); }
    bool finished() const override { return m_avatar->finished(); }
    bool leave_requested() const override { return m_avatar->leave_requested(); }
    void request_leave() override { m_avatar->request_leave(); }
    void finish_level(bool completed) override { m_avatar->finish_level(completed); }
    // This reads the avatar's target_health, so the player's above-zero test before collecting and
    // both HUD draws work from that value.
    float health() const override { return m_avatar->target_health(); }
    int coins() const override { return m_avatar->coins(); }
    int play_seconds() const override { return m_avatar->play_seconds(); }
    int ability() const override { return m_avatar->ability(); }
    bool objective_arrow_hidden() const override { return m_avatar->objective_arrow_hidden(); }
    float boss_meter() const override { return m_avatar->boss_meter(); }
    bool boss_meter_shown() const override { return m_avatar->boss_meter_shown(); }
    float pickup_reach() const override { return m_avatar->pickup_reach(); }
    Ostrel::Reference<Ostrel::VisibleSpace3> visible_space() const override { return m_avatar->visible_space(); }
    Ostrel::Reference<Ostrel::ProcessSpace> process_space() const override { return m_avatar->process_space(); }
    void spawn(const boost::shared_ptr<mortal>& entity) override { m_avatar->spawn(entity); }
    void collect(const re::name& kind) override { m_avatar->collect(kind); }
    void on_global_throw() override { m_avatar->on_global_throw(); }
    void on_global_drop() override { m_avatar->on_global_drop(); }

private:
    boost::shared_ptr<avatar> m_avatar;
};

}  // namespace

boost::shared_ptr<player> make_player(const player_services& services, const boost::shared_ptr<debug_options>& debug)
{
    // The avatar gets the level as a raw pointer, which takes no share in owning it.
    const boost::shared_ptr<avatar> made =
        make_avatar(services.level.get(), debug, services.pickups, services.animation_events, services.show_progress);
    // The argument is a player_avatar pointer, so this picks the overload in player.cpp, which
    // also subscribes the level events, and does not call itself.
    return make_player(services, boost::make_shared<driven_avatar>(made));
}

}  // namespace tal
