// The giant robot's hall played headless through the game's level runner by the game's player and
// its avatar, under scripted keys: the avatar starts the fight, beats the robot over its three
// phases and takes the level coin it gives, and the level ends completed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "giant_robot_script.h"
#include "support/run_program.h"
#include "support/saved_games_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(RobotHall, TheAvatarBeatsTheGiantRobotAndTakesItsLevelCoin)
{
    // Whatever the level's end saves goes to a folder of the test's own.
    const testsupport::SavedGamesFolder saved_games;
    const fs::path dir = fs::temp_directory_path() / ("robot_hall_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "focus.txt") << "1 focus\n";
    // The walk's keys count the level's own frames from its first step.
    std::ofstream(dir / "keys.txt") << talvenor_script::beat_the_giant_robot(0);
    const testsupport::ProgramResult result = testsupport::RunProgram(
        std::string(testsupport::kProgramSanitizerOptions) +
        " SDL_AUDIODRIVER=dummy OSTREL_RESOURCE_PATH=" DEMO_DATA_FOLDER " OSTREL_INPUT_SCRIPT=" +
        (dir / "focus.txt").string() + " " LEVEL_WALK " 35.vol Level_VEXCO_Test_Boss.lvl.scene " +
        (dir / "keys.txt").string() + " " + std::to_string(talvenor_script::giant_robot_beaten));
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("level coin taken"), std::string::npos) << result.output;
    fs::remove_all(dir);
}

}  // namespace
