// The first level of each world played to its level coin by the game's own player under scripted
// keys, through the level runner as the game plays it (the program tests/game/entry/level_walk):
// the keys walk the course, jump its gaps and take the level coin, and the run reports it taken.
// The frames, and so the walk, are the same on any machine under the platform's test hooks.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "campaign/world_1_scripts.h"
#include "campaign/world_2_scripts.h"
#include "campaign/world_3_scripts.h"
#include "campaign/world_4_scripts.h"
#include "level_walk_run.h"

namespace {

using talvenor_script::assembly_hall;
using talvenor_script::cheese_mine;
using talvenor_script::ghost_ship;
using talvenor_script::hoppel_house;
using talvenor_script::walked_level;

class LevelWalk : public testing::TestWithParam<walked_level> {};

TEST_P(LevelWalk, ScriptedKeysTakeTheLevelCoin)
{
    const testsupport::ProgramResult result = talvenor_script::walk_level(GetParam());
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("level coin taken"), std::string::npos) << result.output;
}

// As a person runs it: from a folder of its own, with neither a data folder nor a script named,
// on a machine without a display and without asking for SDL's offscreen driver.
TEST(LevelWalkAlone, RunsFromAnyFolderWithoutAScriptOrADisplay)
{
    const testsupport::SavedGamesFolder folder;
    std::ofstream(folder.Root() / "keys.txt") << hoppel_house().text();
    const testsupport::ProgramResult result = testsupport::RunProgram(
        "cd " + folder.Root().string() +
        " && env -u OSTREL_RESOURCE_PATH -u OSTREL_INPUT_SCRIPT -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY "
        "-u XDG_RUNTIME_DIR " +
        testsupport::kProgramSanitizerOptions +
        " SDL_AUDIODRIVER=dummy timeout 300 " LEVEL_WALK " 11.vol Level_HoppelHouse_01.lvl.scene keys.txt " +
        std::to_string(hoppel_house().frames() + 100));
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("level coin taken"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("error"), std::string::npos) << "no display server was probed: " << result.output;
}

INSTANTIATE_TEST_SUITE_P(FirstLevels, LevelWalk,
                         testing::Values(walked_level{"11.vol", "Level_HoppelHouse_01.lvl.scene", hoppel_house()},
                                         walked_level{"21.vol", "Level_CheeseMine_01.lvl.scene", cheese_mine()},
                                         walked_level{"31.vol", "Level_VEXCO_Assembly_01.lvl.scene", assembly_hall()},
                                         walked_level{"41.vol", "Level_GhostShip_01.lvl.scene", ghost_ship()}),
                         [](const testing::TestParamInfo<walked_level>& info) {
                             return talvenor_script::level_test_name(info.param);
                         });

}  // namespace
