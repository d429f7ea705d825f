// The game itself, headless on the demo data, from boot into its first level with the scripted
// keys of its end-to-end test: its threads (windows, loading, pads, sound) at work together.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_program.h"
#include "support/saved_games_folder.h"
#include "talvenor_script.h"
#include "texture/PngReader.h"

namespace {

namespace fs = std::filesystem;

TEST(TalvenorThreads, BootsAndPlaysIntoTheFirstLevel)
{
    const testsupport::SavedGamesFolder saved_games;
    const fs::path script = saved_games.Root() / "script.txt";
    std::ofstream(script) << "1 focus\n" << talvenor_script::into_the_first_level();
    const int level = talvenor_script::level;
    const testsupport::ProgramResult result =
        testsupport::RunProgram("SDL_AUDIODRIVER=dummy OSTREL_RESOURCE_PATH=" DEMO_DATA_FOLDER " OSTREL_CAPTURE_DIR=" +
                                saved_games.Root().string() + " OSTREL_CAPTURE_FRAMES=" + std::to_string(level) +
                                " OSTREL_CLOSE_AFTER_FRAMES=" + std::to_string(talvenor_script::level_walked) +
                                " OSTREL_INPUT_SCRIPT=" + script.string() + " " TALVENOR);
    EXPECT_EQ(result.status, 0) << result.output;

    // The level was reached: its frame is not the black of a screen between screens.
    char frame[32];
    std::snprintf(frame, sizeof frame, "frame_%06d.png", level);
    const tools::RgbaImage shown = tools::ReadPng((saved_games.Root() / frame).string());
    std::size_t lit = 0;
    for (std::size_t i = 0; i < shown.pixels.size(); i += 4)
        lit += shown.pixels[i] + shown.pixels[i + 1] + shown.pixels[i + 2] > 24 ? 1 : 0;
    EXPECT_GT(lit, shown.pixels.size() / 8);
}

}  // namespace
