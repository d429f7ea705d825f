// The giant robot's hall played headless through the game's level runner by the game's player and
// its avatar, under scripted keys: the avatar starts the fight, beats the robot over its three
// phases and takes the level coin it gives, and the level ends completed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "giant_robot_script.h"
#include "support/run_program.h"
#include "support/saved_games_folder.h"
#include "texture/PngReader.h"

namespace {

namespace fs = std::filesystem;

// The program takes the focus from the script's first frame and starts the level at once.
constexpr int hall_playable = 0;

bool black(const tools::RgbaImage& image)
{
    for (std::size_t i = 0; i < image.pixels.size(); i += 4)
        if (image.pixels[i] > 8 || image.pixels[i + 1] > 8 || image.pixels[i + 2] > 8)
            return false;
    return !image.pixels.empty();
}

TEST(RobotHall, TheAvatarBeatsTheGiantRobotAndTakesItsLevelCoin)
{
    // Whatever the level's end saves goes to a folder of the test's own.
    const testsupport::SavedGamesFolder saved_games;
    const fs::path dir = fs::temp_directory_path() / ("robot_hall_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << "1 focus\n" << talvenor_script::beat_the_giant_robot(hall_playable);
    // In the first panic, with every hatch open.
    const int panic = hall_playable + 500;
    const testsupport::ProgramResult result = testsupport::RunProgram(
        "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy OSTREL_RESOURCE_PATH=" DEMO_DATA_FOLDER
        " OSTREL_CAPTURE_DIR=" +
        (dir / "frames").string() + " OSTREL_CAPTURE_FRAMES=" + std::to_string(panic) +
        " OSTREL_CLOSE_AFTER_FRAMES=" + std::to_string(hall_playable + talvenor_script::giant_robot_beaten) +
        " OSTREL_INPUT_SCRIPT=" + (dir / "script.txt").string() +
        " " TALVENOR_LEVEL " 35.vol Level_VEXCO_Test_Boss.lvl.scene");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("playable " + std::to_string(hall_playable) + "\n"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("ended completed"), std::string::npos) << result.output;
    char file[32];
    std::snprintf(file, sizeof file, "frame_%06d.png", panic);
    EXPECT_FALSE(black(tools::ReadPng((dir / "frames" / file).string())));
    fs::remove_all(dir);
}

}  // namespace
