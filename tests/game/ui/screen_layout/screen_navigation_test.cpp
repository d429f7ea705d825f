// Every screen of the menus and cutscenes run with the demo data set as the game runs it, in each
// state the game reaches that changes its links, with the arrows of its dialogs checked
// (navigation_faults.h).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/function.hpp>
#include <optional>

#include "demo_screen_rig.h"
#include "navigation_faults.h"
#include "services/campaign/campaign_table.h"
#include "services/localization/localization.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "support/driver_environment.h"
#include "ui/char_select/char_screen.h"
#include "ui/chips_select/chips_store.h"
#include "ui/item_select/item_store.h"
#include "ui_control/ui_control.h"
#include "user32/keys.h"

namespace {

using uitest::press;

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

struct screen {
    const char* name;
    // Slots 0 to n - 1 played, with every level open; slot 0 is the current one.
    int played_slots;
    boost::function<void(uitest::demo_screen_rig&)> run;
    // The input, a row a frame, that takes the screen to the state checked.
    std::vector<uitest::input_frame> script = {};
    bool has_dialog = true;
};

void play_slots(int count)
{
    tal::set_current_save_slot(0);
    for (int index = 0; index < count; ++index) {
        tal::save_game_data* slot = tal::get_save_slot(index);
        tal::mark_slot_started(slot);
        for (const tal::campaign_row& row : tal::campaign_table)
            if (row.kind == tal::campaign_level && row.name != nullptr)
                tal::unlock_slot_level(slot, row.name);
    }
}

void expect_navigable(const std::vector<screen>& screens)
{
    for (const screen& s : screens) {
        uitest::demo_screen_rig rig(1280, 720);
        play_slots(s.played_slots);
        rig.ui.script(s.script);
        const int frame = int(s.script.size()) + 2;
        std::optional<uitest::navigation_report> report;
        rig.look_at(
            frame, [&] { s.run(rig); }, [&](Ostrel::Ui::Scene& scene) { report = uitest::navigation_faults(scene); });
        ASSERT_TRUE(report.has_value()) << s.name << " was not running at frame " << frame;
        EXPECT_EQ(report->dialogs > 0, s.has_dialog) << s.name << " runs " << report->dialogs << " dialogs";
        EXPECT_THAT(report->faults, testing::IsEmpty()) << s.name;
    }
}

// From entry 0 down to the erase button, which is confirmed.
const std::vector<uitest::input_frame> to_erase = {press(VK_DOWN), {}, press(VK_DOWN),  {},
                                                   press(VK_DOWN), {}, press(VK_RETURN)};

TEST(ScreenNavigation, FrontEnd)
{
    const auto file_select = [](uitest::demo_screen_rig& r) {
        tal::run_main_menu(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, r.save);
    };
    const auto level_select = [](uitest::demo_screen_rig& r) {
        tal::run_level_select(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, 0);
    };
    expect_navigable({
        {"the title", 0,
         [](uitest::demo_screen_rig& r) { tal::run_start_screen(r.ui.controls, r.ui.sound, r.ui.scene, *r.ui.texts); }},
        {"the file select with no slot played", 0, file_select},
        {"the file select with one slot played", 1, file_select},
        {"the file select with every slot played", 3, file_select},
        {"the file select choosing the slot to erase", 1, file_select, to_erase},
        {"the hub", 1,
         [](uitest::demo_screen_rig& r) {
             tal::run_select_mode_screen(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, 5);
         }},
        {"the world select", 1,
         [](uitest::demo_screen_rig& r) {
             tal::run_world_select(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, 0);
         }},
        {"the level select", 1, level_select},
        {"the level select with a level chosen", 1, level_select, {press(VK_RETURN)}},
        {"the options", 1,
         [](uitest::demo_screen_rig& r) { tal::run_options(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, 0); }},
    });
}

TEST(ScreenNavigation, CharacterCreation)
{
    expect_navigable({
        {"the body select", 1,
         [](uitest::demo_screen_rig& r) {
             tal::run_model_select(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, r.save);
         }},
        {"the coat select", 1,
         [](uitest::demo_screen_rig& r) {
             tal::run_skin_select(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, r.save);
         }},
    });
}

TEST(ScreenNavigation, Store)
{
    expect_navigable({
        {"the store's categories", 1,
         [](uitest::demo_screen_rig& r) {
             tal::run_char_screen(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, 0, r.store);
         }},
        {"the hats", 1,
         [](uitest::demo_screen_rig& r) {
             tal::run_item_store(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, 0, r.store);
         }},
        {"the chips", 1,
         [](uitest::demo_screen_rig& r) {
             tal::run_chips_store(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, r.store);
         }},
    });
}

TEST(ScreenNavigation, PauseAndMessages)
{
    const auto message_box = [](int kind) {
        return [kind](uitest::demo_screen_rig& r) {
            tal::message_box_ask(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene,
                                 tal::localize(r.ui.texts.get(), "are_you_sure"), kind);
        };
    };
    expect_navigable({
        {"the pause menu", 1,
         [](uitest::demo_screen_rig& r) { tal::run_pause_menu(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene); }},
        {"the options over a level", 1,
         [](uitest::demo_screen_rig& r) {
             tal::run_in_game_options(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, 0);
         }},
        {"the controls", 1,
         [](uitest::demo_screen_rig& r) {
             tal::run_controls_screen(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, 0);
         }},
        {"an ok box", 1, message_box(0)},
        {"an ok/cancel box", 1, message_box(1)},
        {"a yes/no box", 1, message_box(2)},
    });
}

TEST(ScreenNavigation, CinematicAndCreditsRunNoDialog)
{
    expect_navigable({
        {"the first cinematic",
         1,
         [](uitest::demo_screen_rig& r) { tal::run_cinematic_dialog(r.ui.scene, "1", r.controls, r.sound); },
         {},
         false},
        {"the credits", 1, [](uitest::demo_screen_rig& r) { tal::run_credits_screen(r.ui.controls); }, {}, false},
    });
}

}  // namespace
