// The game itself, run headless on the demo data with scripted keys: through the boot splashes to
// the title screen, then a new game on the first slot through the menus to the first cinematic.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "run_program.h"
#include "saved_games_folder.h"
#include "services/save/save_game_initializing.h"
#include "services/save/save_slots.h"
#include "texture/PngReader.h"

namespace {

namespace fs = std::filesystem;

// Enter held for ten frames, so that the window's thread has passed it on however busy the
// machine is, and read as one press.
std::string press_enter(int frame)
{
    return std::to_string(frame) + " key down enter\n" + std::to_string(frame + 10) + " key up enter\n";
}

class Talvenor : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("talvenor_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }

    void TearDown() override { fs::remove_all(m_dir); }

    // Runs the game until its window closes after `frames` frames, keeping the frames named.
    std::map<std::string, tools::RgbaImage> run(int frames, const std::string& script,
                                                const std::map<std::string, int>& points)
    {
        std::string list;
        for (const auto& [name, number] : points)
            list += (list.empty() ? "" : ",") + std::to_string(number);
        fs::remove_all(m_dir / "frames");
        std::ofstream(m_dir / "script.txt") << "1 focus\n" << script;
        const testsupport::ProgramResult result = testsupport::RunProgram(
            "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy OSTREL_RESOURCE_PATH=" DEMO_DATA_FOLDER
            " OSTREL_CAPTURE_DIR=" +
            (m_dir / "frames").string() + " OSTREL_CAPTURE_FRAMES=" + list + " OSTREL_CLOSE_AFTER_FRAMES=" +
            std::to_string(frames) + " OSTREL_INPUT_SCRIPT=" + (m_dir / "script.txt").string() + " " TALVENOR);
        EXPECT_EQ(result.status, 0) << result.output;
        std::map<std::string, tools::RgbaImage> shown;
        for (const auto& [name, number] : points) {
            char file[32];
            std::snprintf(file, sizeof file, "frame_%06d.png", number);
            shown[name] = tools::ReadPng((m_dir / "frames" / file).string());
        }
        return shown;
    }

    fs::path m_dir;
    testsupport::SavedGamesFolder m_saved_games;
};

bool black(const tools::RgbaImage& image)
{
    for (std::size_t i = 0; i < image.pixels.size(); i += 4)
        if (image.pixels[i] > 8 || image.pixels[i + 1] > 8 || image.pixels[i + 2] > 8)
            return false;
    return true;
}

// The share of pixels that differ clearly between two frames of one size.
double difference(const tools::RgbaImage& a, const tools::RgbaImage& b)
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

// The splashes take about 760 frames; the title screen is up well before this one.
constexpr int title = 840;
// Each menu is answered this many frames after the last.
constexpr int step = 45;

TEST_F(Talvenor, BootsThroughTheSplashesAndStartsANewGameUpToTheFirstCinematicThenFindsItsSave)
{
    // Title, the first slot (new), the species, the skin (which saves), levels, the first world
    // and its first level, which starts with the first cinematic.
    std::string script;
    for (int answer = 0; answer < 7; ++answer)
        script += press_enter(title + step * answer);
    const int last = title + step * 7 + 30;
    const std::map<std::string, int> points = {
        {"legal notice", 100},
        {"licensor's logo", 280},
        {"maker's logo", 440},
        {"engine's logo", 620},
        {"title screen", title - 5},
        {"save slots", title + step - 5},
        {"model select", title + 2 * step - 5},
        {"hub", title + 4 * step - 5},
        {"cinematic", last},
    };
    const std::map<std::string, tools::RgbaImage> first = run(last, script, points);
    ASSERT_EQ(first.size(), points.size());
    for (auto a = first.begin(); a != first.end(); ++a) {
        EXPECT_FALSE(black(a->second)) << a->first;
        for (auto b = std::next(a); b != first.end(); ++b)
            EXPECT_GT(difference(a->second, b->second), 0.005) << a->first << " and " << b->first;
    }

    // Finishing the new character saved the game: the first slot is started, the others are not.
    tal::drop_save_slots();
    tal::load_save(tal::make_save_game_initializing({}, {}, {}).get());
    EXPECT_FALSE(tal::slot_is_new(tal::get_save_slot(0)));
    EXPECT_TRUE(tal::slot_is_new(tal::get_save_slot(1)));

    // A second run finds it: the first slot now leads straight to the hub.
    const std::map<std::string, tools::RgbaImage> second =
        run(title + 2 * step, press_enter(title) + press_enter(title + step), {{"after the slot", title + 2 * step}});
    EXPECT_LT(difference(second.at("after the slot"), first.at("hub")), 0.005);
}

}  // namespace
