// Every screen of the menus and cutscenes run with the demo data set as the game runs it, in each
// state the game reaches that changes its links, with the arrows of its dialogs checked
// (navigation_faults.h).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "demo_screens.h"
#include "navigation_faults.h"
#include "services/save/save_slots.h"
#include "support/driver_environment.h"
#include "user32/keys.h"

namespace {

namespace screens = uitest::demo_screens;
using uitest::press;

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

struct screen {
    const char* name;
    // Slots 0 to n - 1 played, with every level open; slot 0 is the current one.
    int played_slots;
    screens::start run;
    // The input, a row a frame, that takes the screen to the state checked.
    std::vector<uitest::input_frame> script = {};
    bool has_dialog = true;
};

void play_slots(int count)
{
    tal::set_current_save_slot(0);
    for (int index = 0; index < count; ++index)
        screens::play_slot(index);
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
    expect_navigable({
        {"the title", 0, screens::title},
        {"the file select with no slot played", 0, screens::file_select},
        {"the file select with one slot played", 1, screens::file_select},
        {"the file select with every slot played", 3, screens::file_select},
        {"the file select choosing the slot to erase", 1, screens::file_select, to_erase},
        {"the hub", 1, screens::hub},
        {"the world select", 1, screens::world_select},
        {"the level select", 1, screens::level_select},
        {"the level select with a level chosen", 1, screens::level_select, {press(VK_RETURN)}},
        {"the options", 1, screens::options},
    });
}

TEST(ScreenNavigation, CharacterCreation)
{
    expect_navigable({
        {"the body select", 1, screens::body_select},
        {"the coat select", 1, screens::coat_select},
    });
}

TEST(ScreenNavigation, Store)
{
    expect_navigable({
        {"the store's categories", 1, screens::store_categories},
        {"the hats", 1, screens::hats},
        {"the chips", 1, screens::chips},
    });
}

TEST(ScreenNavigation, PauseAndMessages)
{
    expect_navigable({
        {"the pause menu", 1, screens::pause_menu},
        {"the options over a level", 1, screens::in_game_options},
        {"the controls", 1, screens::controls},
        {"an ok box", 1, screens::message_box(0, "are_you_sure")},
        {"an ok/cancel box", 1, screens::message_box(1, "are_you_sure")},
        {"a yes/no box", 1, screens::message_box(2, "are_you_sure")},
    });
}

TEST(ScreenNavigation, CinematicAndCreditsRunNoDialog)
{
    expect_navigable({
        {"the first cinematic", 1, screens::first_cinematic, {}, false},
        {"the credits", 1, screens::credits, {}, false},
    });
}

}  // namespace
