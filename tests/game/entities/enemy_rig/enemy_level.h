#pragma once
// A level rig for enemy tests: flat ground 60 units square at height 0 with walls as a test adds
// them, the level's animation events handler, particle banks whose "Full_Robot_Sentry_Beam_Hit"
// lasts a second, drawing into the recording backend, the camera over the origin from 30 back and 12 up, and the
// random numbers started afresh.

#include <boost/shared_ptr.hpp>
#include <memory>
#include <vector>

#include "Gx/Context/ThreadContext.h"
#include "d3d11/recording.h"
#include "game/entities/enemy_rig/enemy_models.h"
#include "game/player/support/ground.h"
#include "game/world/level_rig/level_rig.h"
#include "support/data_folder.h"
#include "world/animation_events/animation_events_handler.h"

namespace enemy_test {

class enemy_level {
public:
    explicit enemy_level(const char* folder_name);
    ~enemy_level();
    enemy_level(const enemy_level&) = delete;
    enemy_level& operator=(const enemy_level&) = delete;

    // A wall 3 high on the ground from a to b, facing right of the way from a to b.
    void add_wall(const vec3& a, const vec3& b);
    // More level geometry, such as player_test::ramp.
    void add_geometry(const std::vector<tools::CollisionTriangle>& faces);

    // As the factory's adapters do: the owner keeps it, the locality control switches it.
    template <class Enemy>
    void place(const boost::shared_ptr<Enemy>& enemy)
    {
        rig->owner.add(enemy);
        rig->locality->register_local(enemy);
    }

    // Steps the level until the enemy is in the state, at most limit frames: the frame it got
    // there, or limit + 1 when it never did.
    template <class Enemy>
    int frames_until(const Enemy& enemy, int state, int limit)
    {
        for (int frame = 1; frame <= limit; ++frame) {
            rig->step();
            if (enemy.state() == state)
                return frame;
        }
        return limit + 1;
    }

    testsupport::DataFolder data;
    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> context;
    std::unique_ptr<level_rig> rig;
    boost::shared_ptr<tal::animation_events_handler> handler;

private:
    std::vector<std::unique_ptr<player_test::ground>> m_ground;
};

}  // namespace enemy_test
