// The game itself, run headless on the demo data with scripted keys: through the boot splashes to
// the title screen, a new game on the first slot through the menus to the first cinematic, which
// is skipped, then the first level walked to its level coin, on into the second level, where the
// pause menu's options lower the music, and out of it through the pause menu; a second run finds
// the save, music volume and all. Two runs of one script show the same frames, however fast the
// machine.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Win/CardSave/CardSave.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "support/run_program.h"
#include "support/saved_games_folder.h"
#include "talvenor_script.h"
#include "texture/PngReader.h"

namespace {

namespace fs = std::filesystem;

using namespace talvenor_script;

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

// The named frame most like the image, the one named "but" left out. The front end's planet turns
// from screen to screen, so a screen shown again is told by being nearest to its first showing.
std::string nearest(const std::map<std::string, tools::RgbaImage>& frames, const tools::RgbaImage& image,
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

TEST_F(Talvenor, PlaysANewGameFromBootThroughTheFirstLevelAndFindsItsSaveOnTheNextRun)
{
    // Confirming the finished first level leads to the next one, which is left through the pause
    // menu: down to "options", where the music goes one step down (its minus button has the focus)
    // and back, then down to "quit", and "yes".
    std::string script = into_the_first_level();
    const int next_level = 1700 + step + save_fade;
    script += press_enter(next_level);
    const int pause = 1850 + step + save_fade;
    const int options = pause + 2 * step;
    const int music_lowered = options + step;
    const int quit = music_lowered + 2 * step;
    script += press("escape", pause) + press("down", pause + step) + press_enter(options) + press_enter(music_lowered) +
              press("escape", music_lowered + step) + press("down", quit) + press_enter(quit + step) +
              press_enter(quit + 2 * step);
    const int end = quit + 4 * step;
    const std::map<std::string, int> points = {
        {"legal notice", 100},
        {"licensor's logo", 280},
        {"maker's logo", 440},
        {"engine's logo", 620},
        {"title screen", title - 5},
        {"save slots", title + step - 5},
        {"model select", title + 2 * step - 5},
        {"hub", answered(4) - 5},
        {"world select", answered(5) - 5},
        {"level select", answered(6) - 5},
        {"level selected", answered(7) - 5},
        {"cinematic", cinematic},
        {"level", level},
        {"level walked", level_walked},
        {"stage complete", next_level - 10},
        {"second level", pause - 10},
        {"pause menu", pause + step - 5},
        {"in-game options", music_lowered + step - 5},
        {"are you sure", quit + 2 * step - 5},
        {"title again", end},
    };
    const std::map<std::string, tools::RgbaImage> first = run(end, script, points);
    ASSERT_EQ(first.size(), points.size());
    for (auto a = first.begin(); a != first.end(); ++a) {
        EXPECT_FALSE(black(a->second)) << a->first;
        for (auto b = std::next(a); b != first.end(); ++b) {
            const bool same_screen = a->first == "title again" && b->first == "title screen";
            if (!same_screen) {
                EXPECT_GT(difference(a->second, b->second), 0.005) << a->first << " and " << b->first;
            }
        }
    }
    EXPECT_EQ(nearest(first, first.at("title again"), "title again"), "title screen");

    // The first level was completed with its coins and opened the second; the other slots are new.
    ASSERT_NO_FATAL_FAILURE(read_the_save());
    const tal::save_game_data* slot = tal::get_save_slot(0);
    EXPECT_FALSE(tal::slot_is_new(slot));
    EXPECT_GT(tal::slot_level_best_coins(slot, "Level_HoppelHouse_01.lvl.scene"), 1000);
    EXPECT_FALSE(tal::slot_level_locked(slot, "Level_HoppelHouse_02.lvl.scene"));
    EXPECT_TRUE(tal::slot_is_new(tal::get_save_slot(1)));
    EXPECT_EQ(tal::slot_music_volume(slot), 0.9f);

    // A second run finds it: the first slot now leads straight to the hub.
    const std::map<std::string, tools::RgbaImage> second =
        run(title + 2 * step, press_enter(title) + press_enter(title + step), {{"after the slot", title + 2 * step}});
    EXPECT_EQ(nearest(first, second.at("after the slot")), "hub");
}

TEST_F(Talvenor, BuysAHatInTheStoreAndTheSaveKeepsIt)
{
    // A new game to the hub, then its store button (right of "levels"), the hats, the first hat
    // (800 coins of the 4,200 a new slot has), "yes", and back out to the hub, which saves.
    std::string script;
    for (int answer = 0; answer < 4; ++answer)
        script += press_enter(answered(answer));
    const int hub = answered(4);
    const int store = hub + 2 * step;
    const int hats = store + step;
    const int first_hat = hats + step;
    const int question = first_hat + 2 * step;
    const int bought = question + step;
    script += press("right", hub) + press_enter(hub + step) + press_enter(store) + press("down", hats) +
              press_enter(first_hat + step) + press_enter(question) + press("escape", bought) +
              press("escape", bought + step);
    const int end = bought + 3 * step;
    const std::map<std::string, tools::RgbaImage> shown = run(end, script,
                                                              {{"hub", hub - 5},
                                                               {"store", store - 5},
                                                               {"hats", first_hat - 5},
                                                               {"question", question - 5},
                                                               {"bought", bought - 5}});
    for (const auto& [name, frame] : shown)
        EXPECT_FALSE(black(frame)) << name;
    EXPECT_GT(difference(shown.at("hub"), shown.at("store")), 0.005);
    EXPECT_GT(difference(shown.at("store"), shown.at("hats")), 0.005);
    EXPECT_GT(difference(shown.at("hats"), shown.at("question")), 0.005);
    EXPECT_GT(difference(shown.at("question"), shown.at("bought")), 0.005);

    ASSERT_NO_FATAL_FAILURE(read_the_save());
    const tal::save_game_data* slot = tal::get_save_slot(0);
    EXPECT_EQ(tal::slot_item_state(slot, 0, 0), tal::item_owned | tal::item_seen | tal::item_worn);
    EXPECT_EQ(tal::slot_coins(slot), 4200 - 800);
}

TEST_F(Talvenor, TwoRunsOfOneScriptShowTheSameFrames)
{
    // Points where loading, input and the first level's own motion have each had their say.
    const std::map<std::string, int> points = {
        {"title screen", title - 5}, {"cinematic", cinematic + 5}, {"level", level}, {"level walked", level_walked}};
    const std::map<std::string, tools::RgbaImage> first = run(level_walked, into_the_first_level(), points);
    fs::remove_all(m_saved_games.SavedGames());
    const std::map<std::string, tools::RgbaImage> second = run(level_walked, into_the_first_level(), points);
    for (const auto& [name, number] : points) {
        ASSERT_FALSE(first.at(name).pixels.empty()) << name;
        EXPECT_TRUE(first.at(name).pixels == second.at(name).pixels) << name << ", frame " << number;
    }
}

}  // namespace
