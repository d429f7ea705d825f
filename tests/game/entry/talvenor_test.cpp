// The game itself, run headless on the demo data with scripted keys: through the boot splashes to
// the title screen, a new game on the first slot through the menus to the first cinematic, which
// is skipped, then the first level walked to its level coin, on into the second level, where the
// pause menu's options lower the music, and out of it through the pause menu; a second run finds
// the save, music volume and all. Keys tapped within one frame, and the hub's options switching to
// full screen and back. Two runs of one script show the same frames, however fast the machine.

#include <SDL.h>

#include <map>
#include <string>

#include "game_run.h"
#include "services/save_data/save_game_data.h"
#include "talvenor_script.h"

namespace {

namespace fs = std::filesystem;

using namespace talvenor_script;
using namespace game_run;

using Talvenor = GameRun;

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
    expect_distinct_screens(first, {{"title again", "title screen"}});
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
    std::string script = into_the_hub();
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

// Keys let go within the frame they went down in, as quick taps on a fast keyboard are: Enter
// tapped on the title, the save slots, the animals and the coats starts a new game on the first
// slot, which is saved.
TEST_F(Talvenor, KeysTappedWithinOneFrameStartANewGame)
{
    std::string script;
    for (int answer = 0; answer < 4; ++answer)
        script += std::to_string(answered(answer)) + " key down enter\n" + std::to_string(answered(answer)) +
                  " key up enter\n";
    run(answered(4), script, {{"hub", answered(4)}});
    ASSERT_NO_FATAL_FAILURE(read_the_save());
    EXPECT_FALSE(tal::slot_is_new(tal::get_save_slot(0)));
}

// The hub's options switch to full screen and back. Full screen covers the whole display (the
// picture kept at 16:9 by bars); the frame drawn while the switch happens loses its draws, without
// a word about it; and the window comes back at its size.
TEST_F(Talvenor, TheOptionsSwitchToFullScreenOverTheDisplayAndBackQuietly)
{
    // A new game to the hub, then down to its options, down to "full screen", and Enter twice.
    std::string script = into_the_hub();
    const int hub = answered(4);
    const int options = hub + 2 * step;
    const int full = options + 3 * 20 + 10;
    const int back = full + 70;
    script += press("down", hub) + press_enter(hub + step) + press("down", options) + press("down", options + 20) +
              press("down", options + 40) + press_enter(full) + press_enter(back);
    const int end = back + 60;
    const testsupport::ProgramResult result =
        launch(end, script, std::to_string(full - 5) + "," + std::to_string(back - 5) + "," + std::to_string(end));
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output.find("d3d11:"), std::string::npos) << result.output;

    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    SDL_Rect display = {};
    EXPECT_EQ(0, SDL_GetDisplayBounds(0, &display));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const tools::RgbaImage windowed = tools::ReadPng(frame_file(full - 5).string());
    const tools::RgbaImage full_screen = tools::ReadPng(frame_file(back - 5).string());
    const tools::RgbaImage windowed_again = tools::ReadPng(frame_file(end).string());
    EXPECT_EQ(full_screen.width, unsigned(display.w));
    EXPECT_EQ(full_screen.height, unsigned(display.h));
    EXPECT_FALSE(black(full_screen));
    EXPECT_LT(windowed.width, full_screen.width);
    EXPECT_EQ(windowed_again.width, windowed.width);
    EXPECT_EQ(windowed_again.height, windowed.height);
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
