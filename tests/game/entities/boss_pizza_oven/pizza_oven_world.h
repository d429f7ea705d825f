#pragma once
// The pizza oven in the boss arena: the oven at (20, 0, -6) throwing away from the avatar, which
// stands at (16, 0, 0), with three routes for its fans out of the avatar's way. Its events handler
// plays sounds through the arena's sound engine, which records them.

#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "entities/boss_pizza_oven/boss_pizza_oven.h"
#include "game/entities/boss_arena/boss_arena.h"

namespace pizza_oven_test {

class oven_world : public boss_test::arena {
public:
    oven_world();

    static constexpr float oven_x = 20, oven_z = -6;

    std::vector<std::string> sounds;
    boost::shared_ptr<tal::boss_pizza_oven> oven;
};

}  // namespace pizza_oven_test
