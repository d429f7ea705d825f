#pragma once
// The real game program run headless on the demo data under the platform's test hooks: an input
// script, the frames kept at named points, and the save folder redirected to a folder of the
// test's own. What the game's whole runs share, with ways to compare the frames they keep.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Win/CardSave/CardSave.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "small_display.h"
#include "support/run_program.h"
#include "support/saved_games_folder.h"
#include "texture/PngReader.h"

namespace game_run {

namespace fs = std::filesystem;

class GameRun : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("talvenor_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }

    void TearDown() override { fs::remove_all(m_dir); }

    // Runs the game until its window closes after `frames` frames (or it ends by itself), keeping
    // the frames named; on a display of that size when one is given, as launch() does.
    std::map<std::string, tools::RgbaImage> run(int frames, const std::string& script,
                                                const std::map<std::string, int>& points,
                                                const std::string& display_size = "")
    {
        std::string list;
        for (const auto& [name, number] : points)
            list += (list.empty() ? "" : ",") + std::to_string(number);
        const testsupport::ProgramResult result = launch(frames, script, list, display_size);
        EXPECT_EQ(result.status, 0) << result.output;
        std::map<std::string, tools::RgbaImage> shown;
        for (const auto& [name, number] : points)
            shown[name] = tools::ReadPng(frame_file(number).string());
        return shown;
    }

    // Runs the game as run() does, under the script after its "1 focus", keeping the frames of the
    // list (numbers joined by commas) in a folder emptied first; on a display of that size
    // ("640x360") when one is given.
    testsupport::ProgramResult launch(int frames, const std::string& script, const std::string& kept,
                                      const std::string& display_size = "")
    {
        fs::remove_all(m_dir / "frames");
        std::ofstream(m_dir / "script.txt") << "1 focus\n" << script;
        std::string display;
        if (!display_size.empty())
            display.append("OSTREL_DISPLAY_SIZE=").append(display_size).append(" ");
        return testsupport::RunProgram(display + testsupport::kProgramSanitizerOptions +
                                       " SDL_AUDIODRIVER=dummy OSTREL_RESOURCE_PATH=" DEMO_DATA_FOLDER
                                       " OSTREL_CAPTURE_DIR=" +
                                       (m_dir / "frames").string() + " OSTREL_CAPTURE_FRAMES=" + kept +
                                       " OSTREL_CLOSE_AFTER_FRAMES=" + std::to_string(frames) +
                                       " OSTREL_INPUT_SCRIPT=" + (m_dir / "script.txt").string() + " " TALVENOR);
    }

    // The environment of a headless run of the game on the small display, under the script after
    // its "1 focus" and with the test hooks' settings given, for a testsupport::Program.
    std::vector<std::string> headless(const std::string& script, const std::vector<std::string>& hooks)
    {
        std::ofstream(m_dir / "script.txt") << "1 focus\n" << script;
        std::vector<std::string> environment = {"SDL_VIDEODRIVER=offscreen",
                                                "SDL_AUDIODRIVER=dummy",
                                                testsupport::kProgramSanitizerOptions,
                                                std::string("OSTREL_DISPLAY_SIZE=") + talvenor_script::small_display,
                                                "OSTREL_RESOURCE_PATH=" DEMO_DATA_FOLDER,
                                                "OSTREL_INPUT_SCRIPT=" + (m_dir / "script.txt").string()};
        environment.insert(environment.end(), hooks.begin(), hooks.end());
        return environment;
    }

    // Where launch() keeps the frame of that number.
    fs::path frame_file(int number) const
    {
        char file[32];
        std::snprintf(file, sizeof file, "frame_%06d.png", number);
        return m_dir / "frames" / file;
    }

    // The save folder holds only the files of the folder given, as a fixture.
    void start_from(const fs::path& fixture)
    {
        fs::remove_all(m_saved_games.SavedGames());
        fs::create_directories(m_saved_games.SavedGames());
        for (const fs::directory_entry& entry : fs::directory_iterator(fixture))
            if (entry.path().extension() == ".svd")
                fs::copy_file(entry.path(), m_saved_games.SavedGames() / entry.path().filename());
    }

    // The save slots as the game's one save file holds them. They are read as the game reads them,
    // but without a save back end, which would hold the saves' folder and leave the next run
    // without saving.
    void read_the_save()
    {
        tal::drop_save_slots();
        std::vector<fs::path> saves;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_saved_games.SavedGames()))
            if (entry.path().extension() == ".svd")
                saves.push_back(entry.path());
        ASSERT_EQ(saves.size(), 1u);
        std::ifstream in(saves.front(), std::ios::binary);
        const std::vector<char> saved((std::istreambuf_iterator<char>(in)), {});
        Ostrel::CardSave::Image image;
        image.Assign(saved.data(), saved.size());
        Ostrel::CardSave::ReadAll(image);
    }

    // Whether a save is on its way to the disk: its new file is being written beside the save.
    bool writing_a_save() const
    {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_saved_games.SavedGames(), error))
            if (temporary(entry.path()))
                return true;
        return false;
    }

    // The first slot, new in the fixture, was saved as the game ended, and nothing of a write is
    // left beside the save.
    void expect_the_first_slot_saved_whole()
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(m_saved_games.SavedGames()))
            EXPECT_FALSE(temporary(entry.path())) << entry.path();
        ASSERT_NO_FATAL_FAILURE(read_the_save());
        EXPECT_FALSE(tal::slot_is_new(tal::get_save_slot(0)));
    }

    fs::path m_dir;
    testsupport::SavedGamesFolder m_saved_games;

private:
    static bool temporary(const fs::path& file) { return file.filename().string().find(".tmp.") != std::string::npos; }
};

inline bool black(const tools::RgbaImage& image)
{
    for (std::size_t i = 0; i < image.pixels.size(); i += 4)
        if (image.pixels[i] > 8 || image.pixels[i + 1] > 8 || image.pixels[i + 2] > 8)
            return false;
    return true;
}

// The share of pixels that differ clearly between two frames of one size.
inline double difference(const tools::RgbaImage& a, const tools::RgbaImage& b)
{
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.pixels.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])) > 24) {
                ++differing;
                break;
            }
    return double(differing) / double(a.pixels.size() / 4);
}

// The named frame most like the image, the one named "but" left out. The front end's planet turns
// from screen to screen, so a screen shown again is told by being nearest to its first showing.
inline std::string nearest(const std::map<std::string, tools::RgbaImage>& frames, const tools::RgbaImage& image,
                           const std::string& but = {})
{
    std::string found;
    double least = 2.0;
    for (const auto& [name, frame] : frames)
        if (name != but && difference(frame, image) < least) {
            least = difference(frame, image);
            found = name;
        }
    return found;
}

// Every frame shown, and each clearly unlike every other but for the pairs named alike.
inline void expect_distinct_screens(const std::map<std::string, tools::RgbaImage>& frames,
                                    const std::vector<std::pair<std::string, std::string>>& alike = {})
{
    for (auto a = frames.begin(); a != frames.end(); ++a) {
        EXPECT_FALSE(black(a->second)) << a->first;
        for (auto b = std::next(a); b != frames.end(); ++b) {
            bool same_screen = false;
            for (const auto& [first, second] : alike)
                same_screen |= (a->first == first && b->first == second) || (a->first == second && b->first == first);
            if (!same_screen) {
                EXPECT_GT(difference(a->second, b->second), 0.005) << a->first << " and " << b->first;
            }
        }
    }
}

}  // namespace game_run
