// Every screen of the menus and cutscenes laid out with the demo data set in the smallest window
// the game allows and in a 1920 x 1080 one: no glyph or picture that lies on a box crosses it, a
// caption sits in the middle of its box, and nothing crosses the window's edge. The smallest
// window is the least the main window keeps when the player resizes it, 128 pixels high at 16:9:
// 228 x 128. The game's own sizing starts larger on any display of at least 251 x 141.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/function.hpp>
#include <string>

#include "demo_screen_rig.h"
#include "layout_faults.h"
#include "services/campaign/campaign_table.h"
#include "services/items/items.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "support/driver_environment.h"
#include "ui/char_select/char_screen.h"
#include "ui/chips_select/chips_store.h"
#include "ui/item_select/item_store.h"
#include "ui_control/ui_control.h"

namespace {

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
    boost::function<void(uitest::demo_screen_rig&)> run;
    // Scrolling text passes through the window's top and bottom edges.
    bool clip_rows = true;
};

// A played first slot with every level open, coins and clothes: some hats owned, one of them
// worn and one not seen yet, the others to buy.
void play_first_slot()
{
    tal::set_current_save_slot(0);
    tal::save_game_data* slot = tal::current_save_slot();
    tal::mark_slot_started(slot);
    for (const tal::campaign_row& row : tal::campaign_table)
        if (row.kind == tal::campaign_level && row.name != nullptr)
            tal::unlock_slot_level(slot, row.name);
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
        {"the title", 90,
         [](uitest::demo_screen_rig& r) { tal::run_start_screen(r.ui.controls, r.ui.sound, r.ui.scene, *r.ui.texts); }},
        {"the file select", 90,
         [](uitest::demo_screen_rig& r) {
             tal::run_main_menu(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, r.save);
         }},
        {"the hub", 90,
         [](uitest::demo_screen_rig& r) {
             tal::run_select_mode_screen(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, 5);
         }},
        {"the world select", 90,
         [](uitest::demo_screen_rig& r) {
             tal::run_world_select(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, 1);
         }},
        {"the level select", 90,
         [](uitest::demo_screen_rig& r) {
             tal::run_level_select(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, 1);
         }},
        {"the options", 90,
         [](uitest::demo_screen_rig& r) { tal::run_options(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, 0); }},
    });
}

TEST(ScreenLayout, CharacterCreation)
{
    expect_laid_out({
        {"the body select", 90,
         [](uitest::demo_screen_rig& r) {
             tal::run_model_select(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, r.save);
         }},
        {"the coat select", 90,
         [](uitest::demo_screen_rig& r) {
             tal::run_skin_select(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, r.save);
         }},
    });
}

TEST(ScreenLayout, Store)
{
    expect_laid_out({
        {"the store's categories", 90,
         [](uitest::demo_screen_rig& r) {
             tal::run_char_screen(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, 0, r.store);
         }},
        {"the hats", 90,
         [](uitest::demo_screen_rig& r) {
             tal::run_item_store(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, 0, r.store);
         }},
        {"the chips", 90,
         [](uitest::demo_screen_rig& r) {
             tal::run_chips_store(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, r.store);
         }},
    });
}

TEST(ScreenLayout, PauseAndMessages)
{
    expect_laid_out({
        {"the pause menu", 60,
         [](uitest::demo_screen_rig& r) { tal::run_pause_menu(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene); }},
        {"the options over a level", 60,
         [](uitest::demo_screen_rig& r) {
             tal::run_in_game_options(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, 0);
         }},
        {"the controls", 60,
         [](uitest::demo_screen_rig& r) {
             tal::run_controls_screen(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, 0);
         }},
        {"a question", 60,
         [](uitest::demo_screen_rig& r) {
             tal::message_box_ask(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene,
                                  tal::localize(r.ui.texts.get(), "are_you_sure"), 2);
         }},
        {"a notice", 60,
         [](uitest::demo_screen_rig& r) {
             tal::message_box_ok(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene,
                                 tal::localize(r.ui.texts.get(), "not_enough_coins"));
         }},
    });
}

TEST(ScreenLayout, CinematicAndCredits)
{
    expect_laid_out({
        {"the first cinematic", 240,
         [](uitest::demo_screen_rig& r) { tal::run_cinematic_dialog(r.ui.scene, "1", r.controls, r.sound); }},
        {"the credits", 400, [](uitest::demo_screen_rig& r) { tal::run_credits_screen(r.ui.controls); }, false},
    });
}

}  // namespace
