#pragma once
// Runs `level_walk` on one level of the demo data with a walk_keys script, under the test hooks and
// in a saved-games folder of its own, and gives back its status and what it printed.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "small_display.h"
#include "support/run_program.h"
#include "support/saved_games_folder.h"
#include "walk_keys.h"

namespace talvenor_script {

struct walked_level {
    const char* volume;
    const char* scene;
    walk_keys keys;
};

inline void PrintTo(const walked_level& level, std::ostream* out)
{
    *out << level.scene;
}

// The scene's name without "Level_" and ".lvl.scene", for a test's name.
inline std::string level_test_name(const walked_level& level)
{
    const std::string scene = level.scene;
    return scene.substr(6, scene.find('.') - 6);
}

// Plays the level, on the small display, to 100 frames past the script's last, with the environment
// settings given ("NAME=value ..."); the run ends 30 steps after the level coin.
inline testsupport::ProgramResult walk_level(const walked_level& level, const std::string& environment = "")
{
    namespace fs = std::filesystem;
    const testsupport::SavedGamesFolder saved_games;
    const fs::path dir = saved_games.Root();
    std::ofstream(dir / "focus.txt") << "1 focus\n";
    std::ofstream(dir / "keys.txt") << level.keys.text();
    const int frames = level.keys.frames() + 100;
    return testsupport::RunProgram(environment + " " + testsupport::kProgramSanitizerOptions +
                                   " SDL_AUDIODRIVER=dummy OSTREL_DISPLAY_SIZE=" + small_display +
                                   " OSTREL_RESOURCE_PATH=" DEMO_DATA_FOLDER " OSTREL_INPUT_SCRIPT=" +
                                   (dir / "focus.txt").string() + " " LEVEL_WALK " " + level.volume + " " +
                                   level.scene + " " + (dir / "keys.txt").string() + " " + std::to_string(frames));
}

}  // namespace talvenor_script
