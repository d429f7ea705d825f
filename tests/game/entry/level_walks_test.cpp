// The first level of each world played to its level coin by the game's own player under scripted
// keys, through the level runner as the game plays it (the program tests/game/entry/level_walk):
// the keys walk the course, jump its gaps and take the level coin, and the run reports it taken.
// The frames, and so the walk, are the same on any machine under the platform's test hooks.

#include <gtest/gtest.h>

#include <string>

#include "campaign/world_1_scripts.h"
#include "campaign/world_2_scripts.h"
#include "level_walk_run.h"

namespace {

using talvenor_script::cheese_mine;
using talvenor_script::hoppel_house;
using talvenor_script::walk_keys;
using talvenor_script::walked_level;

// Along the belts, east over the presses, then north up the loading ramp.
walk_keys assembly()
{
    return walk_keys()
        .walk("wd", 35)
        .jump("wd", 35)
        .walk("wd", 45)
        .jump("wd", 45)
        .walk("wd", 51)
        .jump("wd", 35)
        .walk("sd", 11)
        .jump("sd", 42)
        .walk("sd", 14)
        .jump("sd", 44)
        .walk("sa", 3)
        .jump("sa", 44)
        .walk("sa", 230);
}

// Up the gangplank and along the deck, round the rigging's steps and down the yard arm.
walk_keys ghost_ship()
{
    return walk_keys()
        .walk("wd", 258)
        .jump("wd", 25)
        .walk("wd", 18)
        .jump("wd", 35)
        .walk("sd", 10)
        .jump("sd", 38)
        .walk("sa", 3)
        .jump("sa", 38)
        .walk("sa", 5)
        .jump("sa", 40)
        .walk("sd", 150);
}

class LevelWalk : public testing::TestWithParam<walked_level> {};

TEST_P(LevelWalk, ScriptedKeysTakeTheLevelCoin)
{
    const testsupport::ProgramResult result = talvenor_script::walk_level(GetParam());
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("level coin taken"), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(FirstLevels, LevelWalk,
                         testing::Values(walked_level{"11.vol", "Level_HoppelHouse_01.lvl.scene", hoppel_house()},
                                         walked_level{"21.vol", "Level_CheeseMine_01.lvl.scene", cheese_mine()},
                                         walked_level{"31.vol", "Level_VEXCO_Assembly_01.lvl.scene", assembly()},
                                         walked_level{"41.vol", "Level_GhostShip_01.lvl.scene", ghost_ship()}),
                         [](const testing::TestParamInfo<walked_level>& info) {
                             return talvenor_script::level_test_name(info.param);
                         });

}  // namespace
