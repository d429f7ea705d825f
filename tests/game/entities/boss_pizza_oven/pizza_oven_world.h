#pragma once
// The pizza oven against the game's avatar in the avatar tests' world: the oven at (20, 0, -6)
// throwing away from the avatar, which stands at (16, 0, 0), with three routes for its fans out
// of the avatar's way. Its events handler plays sounds through a sound engine that records them.

#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "avatar_world.h"
#include "engine/Audio/Support/fake_output.h"
#include "entities/boss_pizza_oven/boss_pizza_oven.h"
#include "services/sound/sound_engine.h"

namespace pizza_oven_test {

using avatar_test::vec3;

Ostrel::Xfm<3, float> at(const vec3& position);

class oven_world {
public:
    oven_world();
    ~oven_world();
    oven_world(const oven_world&) = delete;
    oven_world& operator=(const oven_world&) = delete;

    // Frames since the oven was placed.
    int frame() const;
    // A blow of the avatar as the oven's reaction spheres report it.
    void blow();

    static constexpr float oven_x = 20, oven_z = -6;

    audiotest::FakeOutput output;
    avatar_test::avatar_world world;
    boost::shared_ptr<tal::sound_engine> sound;
    std::vector<std::string> sounds;
    boost::shared_ptr<tal::boss_pizza_oven> oven;

private:
    int m_first_frame = 0;
};

}  // namespace pizza_oven_test
