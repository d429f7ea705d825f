#pragma once
// An avatar in the demo level's world, stepped by the level rig at a fixed 1/60 s: the demo
// level's collision, the kit-made "Ch_Standard.model" under a stand-in skin, stand-in weapon and
// pickup models, an animation events handler that records the sounds it is asked for, and a
// pickup space. The avatar is kept by the level's owner and has entered the level's spaces.
// frame() also plays the player's part that the avatar relies on: it hands over the scripted
// input after the step and collects the pickups in the avatar's reach.

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

#include "game/player/support/recording_graphics.h"
#include "game/player/support/scene_collision.h"
#include "game/world/level_rig/level_rig.h"
#include "player/avatar/avatar.h"
#include "player/pickups/pickup.h"
#include "player/pickups/pickup_space.h"
#include "services/level_data/save_game_level_data.h"
#include "support/data_folder.h"
#include "world/animation_events/animation_events_handler.h"
#include "world/reactions/collider.h"

namespace tal {

// What the tests set directly: the state a row starts from.
struct avatar_test_access {
    using vec3_type = Ostrel::Matrix<1, 3, float>;
    static void set_health(avatar& a, float health) { a.m_health = health; }
    static void set_death_cause(avatar& a, int cause) { a.m_death_cause = cause; }
    static void set_invulnerability(avatar& a, int frames) { a.m_invulnerability = frames; }
    static void set_coins(avatar& a, int coins) { a.m_coins = coins; }
    // What bosses and level entities asked of it.
    static bool anchored(const avatar& a) { return a.m_anchor_active; }
    static vec3_type anchor(const avatar& a) { return a.m_anchor_position; }
    static float anchor_weight(const avatar& a) { return a.m_anchor_weight; }
    static std::size_t walk_targets(const avatar& a) { return a.m_walk_targets.size(); }
};

}  // namespace tal

namespace avatar_test {

using access = tal::avatar_test_access;
using vec3 = Ostrel::Matrix<1, 3, float>;

// The buttons the player hands over in one frame.
struct buttons {
    float x = 0, z = 0;
    bool jump = false, weak = false, strong = false, strong_held = false, interact = false, drop = false;
};

// Something in the level that answers a fixed reaction: a sphere in the trigger space of the
// given category.
class prop : public tal::collider, public tal::cast_base {
public:
    prop(const Ostrel::Reference<Ostrel::Solid::Space3>& space, const vec3& at, float radius, std::uint32_t category,
         const tal::reaction& answer);
    ~prop();
    tal::reaction reaction() const override { return answer; }
    Ostrel::Solid::Object3& object() { return *m_body; }

    tal::reaction answer;

private:
    Ostrel::Reference<Ostrel::Solid::Object3> m_body;
};

class avatar_world {
public:
    avatar_world();
    ~avatar_world();
    avatar_world(const avatar_world&) = delete;
    avatar_world& operator=(const avatar_world&) = delete;

    // One frame with the given buttons handed over after the step (used by the next step).
    void frame(const buttons& held = {});
    void frames(int count, const buttons& held = {});
    // Frames until the test holds or the limit; the number run.
    template <class Condition>
    int frames_until(Condition condition, int limit, const buttons& held = {})
    {
        int run = 0;
        while (!condition() && run < limit) {
            frame(held);
            ++run;
        }
        return run;
    }
    // Puts the avatar down at p and lets it settle on the ground.
    void stand_at(const vec3& p);
    // Another avatar of the record, kept by the level and in its spaces.
    boost::shared_ptr<tal::avatar> add_avatar();
    // A pickup of the kind in the pickup space.
    void place_pickup(const char* kind, const vec3& at);

    testsupport::DataFolder data{"avatar_test"};
    player_test::recording_graphics graphics;
    level_rig level;
    tal::save_game_level_data record;
    std::vector<std::string> sounds;
    boost::shared_ptr<tal::animation_events_handler> handler;
    boost::shared_ptr<tal::pickup_space> pickups;
    boost::shared_ptr<tal::avatar> avatar;
    std::vector<boost::shared_ptr<tal::pickup>> placed;
    std::vector<re::name> collected;

private:
    std::unique_ptr<player_test::scene_collision> m_world;
    std::int32_t m_frame = 0;
};

}  // namespace avatar_test
