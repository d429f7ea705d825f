// The first level of each world played to its level coin by the game's own player under scripted
// keys, through the level runner as the game plays it (the program tests/game/entry/level_walk):
// the keys walk the course, jump its gaps and take the level coin, and the run reports it taken.
// The frames, and so the walk, are the same on any machine under the platform's test hooks.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/run_program.h"
#include "support/saved_games_folder.h"
#include "talvenor_script.h"

namespace {

namespace fs = std::filesystem;

using talvenor_script::hold;
using talvenor_script::press;

// Keys counted in the level's frames: walks and jumps one after the other. Up and right together
// walk toward -z, down and right toward +x, down and left toward +z (the camera looks from +x, +z).
class walk_keys {
public:
    walk_keys& walk(const char* keys, int frames)
    {
        add(hold(keys, m_frame, m_frame + frames));
        m_frame += frames;
        return *this;
    }
    // A jump moving along the keys for `moving` frames; the next move starts `airborne` frames after it.
    walk_keys& jump(const char* keys, int moving, int airborne = 50)
    {
        add(press("space", m_frame) + hold(keys, m_frame, m_frame + moving));
        m_frame += airborne;
        return *this;
    }
    // The script's lines in the order of their frames, as the input script wants them.
    std::string text() const
    {
        std::string text;
        for (const auto& [frame, line] : m_lines)
            text += line + "\n";
        return text;
    }
    int frames() const { return m_frame; }

private:
    void add(const std::string& lines)
    {
        std::istringstream in(lines);
        for (std::string line; std::getline(in, line);)
            m_lines.emplace(std::stoi(line), line);
    }

    std::multimap<int, std::string> m_lines;
    int m_frame = 5;
};

struct walked_level {
    const char* volume;
    const char* scene;
    walk_keys keys;
};

void PrintTo(const walked_level& level, std::ostream* out)
{
    *out << level.scene;
}

// North through the yard and its checkpoint, then east to the coin.
walk_keys hoppel_house()
{
    return walk_keys().walk("wd", 86).walk("sd", 80);
}

// Down the tunnel, over the two ledges onto the ramp, down it, then east over the gap and down
// the steps.
walk_keys cheese_mine()
{
    return walk_keys()
        .walk("wd", 78)
        .jump("wd", 30, 45)
        .walk("wd", 29)
        .jump("wd", 30, 45)
        .walk("wd", 31)
        .jump("wd", 25, 45)
        .walk("wd", 130)
        .walk("sd", 75)
        .jump("sd", 205, 205);
}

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

class LevelWalkAlone : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("level_walk_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
    testsupport::SavedGamesFolder m_saved_games;
};

class LevelWalk : public LevelWalkAlone, public testing::WithParamInterface<walked_level> {};

TEST_P(LevelWalk, ScriptedKeysTakeTheLevelCoin)
{
    const walked_level& level = GetParam();
    std::ofstream(m_dir / "focus.txt") << "1 focus\n";
    std::ofstream(m_dir / "keys.txt") << level.keys.text();
    const int frames = level.keys.frames() + 100;
    const testsupport::ProgramResult result = testsupport::RunProgram(
        "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy OSTREL_RESOURCE_PATH=" DEMO_DATA_FOLDER
        " OSTREL_INPUT_SCRIPT=" +
        (m_dir / "focus.txt").string() + " " LEVEL_WALK " " + level.volume + " " + level.scene + " " +
        (m_dir / "keys.txt").string() + " " + std::to_string(frames));
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("level coin taken"), std::string::npos) << result.output;
}

// As a person runs it: from a folder of its own, with neither a data folder nor a script named.
TEST_F(LevelWalkAlone, RunsFromAnyFolderWithoutAScript)
{
    std::ofstream(m_dir / "keys.txt") << hoppel_house().text();
    const testsupport::ProgramResult result = testsupport::RunProgram(
        "cd " + m_dir.string() +
        " && env -u OSTREL_RESOURCE_PATH -u OSTREL_INPUT_SCRIPT ASAN_OPTIONS=detect_leaks=0 "
        "SDL_AUDIODRIVER=dummy timeout 300 " LEVEL_WALK " 11.vol Level_HoppelHouse_01.lvl.scene keys.txt " +
        std::to_string(hoppel_house().frames() + 100));
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("level coin taken"), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(FirstLevels, LevelWalk,
                         testing::Values(walked_level{"11.vol", "Level_HoppelHouse_01.lvl.scene", hoppel_house()},
                                         walked_level{"21.vol", "Level_CheeseMine_01.lvl.scene", cheese_mine()},
                                         walked_level{"31.vol", "Level_VEXCO_Assembly_01.lvl.scene", assembly()},
                                         walked_level{"41.vol", "Level_GhostShip_01.lvl.scene", ghost_ship()}),
                         [](const testing::TestParamInfo<walked_level>& info) {
                             const std::string scene = info.param.scene;
                             return scene.substr(6, scene.find('.') - 6);
                         });

}  // namespace
