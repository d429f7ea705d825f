#pragma once
// The arena a boss is fought in by the fight tests: the avatar tests' world with the avatar
// standing at (16, 0, 0), the kit's files the fight needs copied into its data, and a sound engine
// over a fake output. Frames are counted from the boss's placing; the frame loop fires the
// script's events, strikes the boss and hands each frame to the test's log.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "avatar_world.h"
#include "engine/Audio/Support/fake_output.h"
#include "entities/boss_fight/graph_boss.h"
#include "game/entities/boss_log/boss_log.h"
#include "services/sound/sound_engine.h"

namespace boss_test {

// What the test does along a fight, by frame.
struct fight_script {
    // Fired after the frame listed: the next frame's events carry them.
    std::multimap<int, std::string> events;
    // The random state set before the frame listed, by its seed.
    std::map<int, unsigned> seeds;
    // The avatar's blows, struck once the frame listed is stepped, before it is logged.
    std::vector<int> blows;
};

// The avatar's spheres a boss's body meets: the reaction sphere (category 1) and the hit spheres
// of its attacks (category 8).
enum class avatar_sphere { reaction, hit };

class arena {
public:
    explicit arena(std::initializer_list<const char*> kit_files);
    arena(const arena&) = delete;
    arena& operator=(const arena&) = delete;

    // Kept by the level's owner and switched by its locality control.
    void place(const boost::shared_ptr<tal::graph_boss>& boss);
    // Frames since the boss was placed.
    int frame() const;
    // A blow of the avatar as the boss's reaction spheres report it.
    void blow();
    // Steps to the frame along the script, calling log_frame after each.
    void run_to(int last, const fight_script& script, const boost::function<void()>& log_frame);
    // The sphere at the point for one frame.
    void touch(const vec3& point, avatar_sphere sphere);

    audiotest::FakeOutput output;
    avatar_test::avatar_world world;
    boost::shared_ptr<tal::sound_engine> sound;

private:
    boost::weak_ptr<tal::graph_boss> m_boss;
    int m_first_frame = 0;
};

}  // namespace boss_test
