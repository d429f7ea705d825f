// The front end's options run in the UI rig: the volume ends, the window switch, and leaving
// after the controls or the credits.

#include <gtest/gtest.h>

#include <vector>

#include "game/ui/front_end_content/front_end_content.h"
#include "game/ui/rig/ui_rig.h"
#include "picture/PictureWriter.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "support/driver_environment.h"
#include "ui_control/ui_control.h"
#include "user32/keys.h"

namespace {

using uitest::press;

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

constexpr const char* refuse = "SFX_Negative_UI.wave";

// The rig with what the options and the screens opened from them need. The base and the content
// are built before the constructor body runs, so the pictures are written into data that already
// exists.
struct options_rig : uitest::ui_rig {
    options_rig()
    {
        // One opaque white square stands in for every picture, as the tests look at no pixels;
        // {16, 16} is its middle.
        const tools::RgbaImage square{32, 32, std::vector<std::uint8_t>(32 * 32 * 4, 255)};
        for (const char* name :
             {"screenFrame.image", "navArrow_left.image", "button_b_prev.image", "button_escape.image",
              "button_a_next.image", "button_enter.image", "arrow_up.image", "arrow_down.image", "arrow_left.image",
              "arrow_right.image", "button_X.image", "button_Y.image", "button_a.image", "button_b.image",
              "button_leftTrigger.image", "button_rightTrigger.image", "button_start.image"})
            data().Write(name, tools::WriteImage(square, {16, 16}));
        // The tests read and write the current slot, so it is chosen here, before any volume is
        // set.
        tal::set_current_save_slot(0);
        set_frame_limit(700);
    }

    // Puts an empty row after each press, so that the same key twice in a row counts as two
    // presses: {enter, enter} becomes four rows.
    int run(const std::vector<uitest::input_frame>& presses)
    {
        std::vector<uitest::input_frame> rows;
        for (const uitest::input_frame& row : presses) {
            rows.push_back(row);
            rows.push_back({});
        }
        script(rows);
        return tal::run_options(controls, sound, *texts, scene, 0);
    }

    uitest::front_end_content content{data()};
};

int count(const std::vector<uitest::played_sound>& sounds, const char* wave)
{
    int n = 0;
    for (const uitest::played_sound& sound : sounds)
        n += sound.wave == wave ? 1 : 0;
    return n;
}

// The focus opens on the music's minus, and each press moves the volume by 0.1. Eleven presses
// from 1 are therefore ten steps and one refusal; from 0.9, plus takes one step to 1 and refuses
// the next.
TEST(OptionsScreen, TheVolumesStopAtTheirEndsAndReachTheSlot)
{
    const uitest::input_frame enter = press(VK_RETURN);
    struct run {
        const char* what;
        float music_at_start;
        std::vector<uitest::input_frame> presses;
        float music;
    };
    for (const run& r : {
             run{"ten minus from 1: 0, and minus is refused",
                 1.0f,
                 {enter, enter, enter, enter, enter, enter, enter, enter, enter, enter, enter},
                 0.0f},
             run{"0.9 then plus: 1, and plus is refused", 0.9f, {press(VK_RIGHT), enter, enter}, 1.0f},
             run{"a slot at 0 opens with minus disabled", 0.0f, {enter}, 0.0f},
         }) {
        options_rig rig;
        tal::set_slot_music_volume(tal::current_save_slot(), r.music_at_start);
        // As the front end sets it when the slot is chosen.
        tal::set_music_volume(&rig.sound, r.music_at_start);
        std::vector<uitest::input_frame> presses = r.presses;
        // Every script ends by backing out, which gives the dialog_back_id expected below.
        presses.push_back(press(VK_ESCAPE));
        EXPECT_EQ(rig.run(presses), tal::dialog_back_id) << r.what;
        // An exact comparison: the ends must be exactly 0 and 1, without the rounding error that
        // repeated steps of 0.1 can leave.
        EXPECT_EQ(tal::slot_music_volume(tal::current_save_slot()), r.music) << r.what;
        // The mixer gets 0.7 of the slot's value, so a full volume of 1 plays at 0.7.
        EXPECT_EQ(rig.sound.music_volume, 0.7f * r.music) << r.what;
        // Exactly one refusal: a step refused too early, or a press at the end that was let
        // through, changes the count.
        EXPECT_EQ(count(rig.take_sounds(), refuse), 1) << r.what;
    }
}

// Three downs reach the window switch, and the focus stays there for the second confirm. Starting
// from both modes catches a switch that always sets the same one.
TEST(OptionsScreen, TwoWindowTogglesRestoreTheMode)
{
    for (const bool full : {false, true}) {
        options_rig rig;
        rig.full_screen = full;
        const uitest::input_frame down = press(VK_DOWN);
        rig.run({down, down, down, press(VK_RETURN), press(VK_RETURN), press(VK_ESCAPE)});
        EXPECT_EQ(rig.full_screen, full);
    }
}

// The credits are two downs away and the controls four. A single escape follows the confirm, so it
// has to end both the opened screen and the options.
TEST(OptionsScreen, ControlsAndCreditsLeaveTheScreen)
{
    const uitest::input_frame down = press(VK_DOWN);
    struct way {
        const char* what;
        std::vector<uitest::input_frame> presses;
        // The keyboard's cursor shows over the options, not over the credits.
        bool cursor;
    };
    for (const way& w : {way{"controls", {down, down, down, down, press(VK_RETURN), press(VK_ESCAPE)}, true},
                         way{"credits", {down, down, press(VK_RETURN), press(VK_ESCAPE)}, false}}) {
        options_rig rig;
        EXPECT_EQ(rig.run(w.presses), tal::dialog_back_id) << w.what;
        // The screen left after the screen it opened; nothing waited for more input.
        EXPECT_LT(rig.frames(), 40) << w.what;
        EXPECT_EQ(rig.game_cursor(), w.cursor) << w.what;
    }
}

}  // namespace
