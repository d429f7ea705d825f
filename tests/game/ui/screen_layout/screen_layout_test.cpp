// Every screen of the menus and cutscenes laid out with the demo data set in the smallest window
// the game allows and in a 1920 x 1080 one: no glyph or picture that lies on a box crosses it, a
// caption sits in the middle of its box, and nothing crosses the window's edge. The smallest
// window is the least the main window keeps when the player resizes it, 128 pixels high at 16:9:
// 228 x 128. The game's own sizing starts larger on any display of at least 251 x 141.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/function.hpp>
#include <string>

#include "demo_screens.h"
#include "layout_faults.h"
#include "services/items/items.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "support/driver_environment.h"

namespace {

namespace screens = uitest::demo_screens;

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

struct window {
    int width, height;
};
constexpr window smallest = {228, 128};
constexpr window largest = {1920, 1080};

struct screen {
    const char* name;
    // The frame drawn: the screen's controls have come to rest, or its text has shown.
    int frame;
    screens::start run;
    // Scrolling text passes through the window's top and bottom edges.
    bool clip_rows = true;
};

// A played first slot with every level open, coins and clothes: some hats owned, one of them
// worn and one not seen yet, the others to buy.
void play_first_slot()
{
    tal::set_current_save_slot(0);
    screens::play_slot(0);
    tal::save_game_data* slot = tal::current_save_slot();
    tal::set_slot_item_state(slot, 0, 0, tal::item_owned | tal::item_seen | tal::item_worn);
    tal::set_slot_item_state(slot, 0, 1, tal::item_owned | tal::item_seen);
    tal::set_slot_item_state(slot, 0, 2, tal::item_owned);
}

void expect_laid_out(const std::vector<screen>& screens)
{
    for (const window size : {smallest, largest})
        for (const screen& s : screens) {
            uitest::demo_screen_rig rig(size.width, size.height);
            play_first_slot();
            const std::vector<uitest::drawn_rect> drawn = rig.drawn_at(s.frame, [&] { s.run(rig); });
            EXPECT_FALSE(drawn.empty()) << s.name << " drew nothing";
            EXPECT_THAT(uitest::layout_faults(drawn, size.width, size.height, s.clip_rows), testing::IsEmpty())
                << s.name << " in a " << size.width << " x " << size.height << " window";
        }
}

TEST(ScreenLayout, FrontEnd)
{
    expect_laid_out({
        {"the title", 90, screens::title},
        {"the file select", 90, screens::file_select},
        {"the hub", 90, screens::hub},
        {"the world select", 90, screens::world_select},
        {"the level select", 90, screens::level_select},
        {"the options", 90, screens::options},
    });
}

TEST(ScreenLayout, CharacterCreation)
{
    expect_laid_out({
        {"the body select", 90, screens::body_select},
        {"the coat select", 90, screens::coat_select},
    });
}

TEST(ScreenLayout, Store)
{
    expect_laid_out({
        {"the store's categories", 90, screens::store_categories},
        {"the hats", 90, screens::hats},
        {"the chips", 90, screens::chips},
    });
}

TEST(ScreenLayout, PauseAndMessages)
{
    expect_laid_out({
        {"the pause menu", 60, screens::pause_menu},
        {"the options over a level", 60, screens::in_game_options},
        {"the controls", 60, screens::controls},
        {"a question", 60, screens::message_box(2, "are_you_sure")},
        {"a notice", 60, screens::message_box(0, "not_enough_coins")},
    });
}

TEST(ScreenLayout, CinematicAndCredits)
{
    expect_laid_out({
        {"the first cinematic", 240, screens::first_cinematic},
        {"the credits", 400, screens::credits, false},
    });
}

}  // namespace
