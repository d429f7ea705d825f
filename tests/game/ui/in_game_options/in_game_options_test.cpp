// The volume steps the options pages share, and the in-game options run in the UI rig: volumes
// reaching the sound engine and the slot, the ends that disable their button, the window switch,
// the links and the ways out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ui/Font/Font.h"
#include "Ui/TextLayout/Format.h"
#include "game/ui/rig/ui_rig.h"
#include "picture/PictureWriter.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "support/driver_environment.h"
#include "ui/volume_settings/volume_settings.h"
#include "user32/keys.h"

namespace {

using uitest::press;

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

// Played when a disabled button is confirmed; the tests count it to learn how many presses were
// refused.
constexpr const char* refuse = "SFX_Negative_UI.wave";

TEST(VolumeSettings, StepsLandExactlyOnTheEnds)
{
    // Each press is a direction, -1 or 1, worth a step of 0.1. The results are compared exactly,
    // since a value merely close to an end would not count as the end.
    struct steps {
        const char* what;
        float from;
        std::vector<int> presses;
        float to;
    };
    for (const steps& s : {
             steps{"ten down from 1", 1.0f, std::vector<int>(10, -1), 0.0f},
             steps{"ten up from 0", 0.0f, std::vector<int>(10, 1), 1.0f},
             // 0.9 + 0.1 in double is 1.0 as f32: at the end.
             steps{"down then up from 1", 1.0f, {-1, 1}, 1.0f},
             // 0.1f - 0.1 in double is about 1.5e-9: stored as 0, or minus would stay enabled
             // under "0.0".
             steps{"up then down from 0", 0.0f, {1, -1}, 0.0f},
             steps{"past the top", 1.0f, {1}, 1.0f},
             steps{"below the bottom", 0.0f, {-1}, 0.0f},
         }) {
        float volume = s.from;
        for (const int direction : s.presses)
            volume = tal::step_volume(volume, direction);
        EXPECT_EQ(volume, s.to) << s.what;
    }
    // Between the ends rounding is allowed, so this one is compared with a tolerance.
    EXPECT_FLOAT_EQ(tal::step_volume(0.5f, -1), 0.4f);
}

TEST(VolumeSettings, TheValueShowsOneDecimal)
{
    // Not used by name below, but the font is opened from what the rig provides.
    uitest::ui_rig rig;
    const Ostrel::Reference<Ostrel::Font> font = Ostrel::Font::CreateByName(tal::xs_font);
    // The block font draws every character as a block: compare the glyph counts and indices.
    for (const auto& [volume, text] : std::vector<std::pair<float, std::string>>{
             {1.0f, "1.0"}, {0.9f, "0.9"}, {1.5e-9f, "0.0"}, {0.30000001f, "0.3"}}) {
        Ostrel::Ui::VisibleText node;
        tal::volume_text(volume, font, 0, node);
        // Must stop the test on a mismatch: the loop below reads one glyph for each expected
        // character and would run past a shorter layout.
        ASSERT_EQ(node.Layout().GlyphCount(), text.size()) << text;
        for (std::size_t i = 0; i < text.size(); ++i)
            EXPECT_EQ(node.Layout().Glyph(i).index, font->FindGlyph(std::uint8_t(text[i]), 0)) << text;
    }
}

// Works on slot 0 with a limit of 200 frames, well above the longest script here: 13 presses, or
// 26 frames.
struct options_rig : uitest::ui_rig {
    options_rig()
    {
        tal::set_current_save_slot(0);
        set_frame_limit(200);
    }

    int run() { return tal::run_in_game_options(controls, sound, *texts, scene, 1); }

    // Confirm on each frame of the list, with a frame without input after each.
    static std::vector<uitest::input_frame> taps(const std::vector<uitest::input_frame>& rows)
    {
        // n presses become 2n frames. If the last press closes the page, its empty frame is never
        // played.
        std::vector<uitest::input_frame> script;
        for (const uitest::input_frame& row : rows) {
            script.push_back(row);
            script.push_back({});
        }
        return script;
    }
};

std::vector<uitest::input_frame> repeated(const uitest::input_frame& row, int times)
{
    return std::vector<uitest::input_frame>(std::size_t(times), row);
}

// Joins two scripts. A bare brace list cannot be an operand, so callers spell out the vector type.
std::vector<uitest::input_frame> operator+(std::vector<uitest::input_frame> a,
                                           const std::vector<uitest::input_frame>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

int count(const std::vector<uitest::played_sound>& sounds, const char* wave)
{
    int n = 0;
    for (const uitest::played_sound& sound : sounds)
        n += sound.wave == wave ? 1 : 0;
    return n;
}

TEST(InGameOptions, VolumePressesReachTheSoundEngineAndTheSlotAndStopAtTheEnds)
{
    const uitest::input_frame enter = press(VK_RETURN);
    // The start value goes to the slot and the engine, and the end value is expected in both. The
    // last field is the number of confirms that met a disabled button.
    struct run {
        const char* what;
        float music_at_start;
        std::vector<uitest::input_frame> presses;
        float music;
        int refused;
    };
    // The page opens with the focus on music minus, and right leads to plus. Of eleven confirms
    // from 1, ten step down to 0 and the last is refused, because the button is disabled as soon
    // as the end is reached.
    for (const run& r : {
             run{"ten minus from 1, then minus is refused", 1.0f, repeated(enter, 11), 0.0f, 1},
             run{"minus, then plus twice: the second plus is refused",
                 1.0f,
                 {enter, press(VK_RIGHT), enter, enter},
                 1.0f,
                 1},
             run{"a slot at 0 opens with minus disabled", 0.0f, {enter}, 0.0f, 1},
             run{"from 0, plus then minus lands on 0 and disables minus",
                 0.0f,
                 {press(VK_RIGHT), enter, press(VK_LEFT), enter, enter},
                 0.0f,
                 1},
             run{"ten plus from 0, then plus is refused", 0.0f,
                 std::vector<uitest::input_frame>{press(VK_RIGHT)} + repeated(enter, 11), 1.0f, 1},
         }) {
        options_rig rig;
        // Set before the run, since the page takes its starting volume and its disabled button
        // from the slot.
        tal::set_slot_music_volume(tal::current_save_slot(), r.music_at_start);
        // As the front end sets it when the slot is chosen.
        tal::set_music_volume(&rig.sound, r.music_at_start);
        rig.script(options_rig::taps(r.presses + std::vector<uitest::input_frame>{press(VK_ESCAPE)}));
        EXPECT_EQ(rig.run(), tal::dialog_back_id) << r.what;
        EXPECT_EQ(tal::slot_music_volume(tal::current_save_slot()), r.music) << r.what;
        // The engine gets the music at 0.7 of the slot's volume: a slot at 1 plays at 0.7.
        EXPECT_EQ(rig.sound.music_volume, 0.7f * r.music) << r.what;
        EXPECT_EQ(count(rig.take_sounds(), refuse), r.refused) << r.what;
    }
}

TEST(InGameOptions, TheEffectsRowStepsTheSoundVolume)
{
    options_rig rig;
    rig.script(options_rig::taps({press(VK_DOWN), press(VK_RETURN), press(VK_RETURN), press('I')}));
    rig.run();
    EXPECT_FLOAT_EQ(tal::slot_sfx_volume(tal::current_save_slot()), 0.8f);
    // Unlike the music, the effects reach the engine unscaled.
    EXPECT_FLOAT_EQ(rig.sound.sound_volume, 0.8f);
    EXPECT_EQ(tal::slot_music_volume(tal::current_save_slot()), 1.0f);
}

TEST(InGameOptions, TheWindowSwitchTogglesTheModeAndStaysOpen)
{
    // Two toggles have to end in a window again. That also shows that the page stays open, since a
    // page closed by the first toggle would never read the second.
    for (const int toggles : {1, 2}) {
        options_rig rig;
        std::vector<uitest::input_frame> presses = {press(VK_DOWN), press(VK_DOWN)};
        for (int i = 0; i < toggles; ++i)
            presses.push_back(press(VK_RETURN));
        presses.push_back(press(VK_ESCAPE));
        rig.script(options_rig::taps(presses));
        rig.run();
        EXPECT_EQ(rig.full_screen, toggles == 1) << toggles;
    }
}

TEST(InGameOptions, TheLinksLeadToOkAndBackFromTheControlsLandsOnControls)
{
    // Each ends by confirming "OK"; a path that missed it would run into the frame limit.
    struct path {
        const char* what;
        std::vector<uitest::input_frame> presses;
    };
    // The third path opens the controls page, where escape closes only that page and returns to
    // its button. The fourth reaches OK, goes up and down again, then left to controls and right
    // to OK.
    for (const path& p : {
             path{"down from effects plus", {press(VK_RIGHT), press(VK_DOWN), press(VK_DOWN), press(VK_RETURN)}},
             path{"right from controls",
                  {press(VK_DOWN), press(VK_DOWN), press(VK_DOWN), press(VK_RIGHT), press(VK_RETURN)}},
             path{"controls, back, then right",
                  {press(VK_DOWN), press(VK_DOWN), press(VK_DOWN), press(VK_RETURN), press(VK_ESCAPE), press(VK_RIGHT),
                   press(VK_RETURN)}},
             path{"up from OK is effects plus, left from it controls",
                  {press(VK_RIGHT), press(VK_DOWN), press(VK_DOWN), press(VK_UP), press(VK_DOWN), press(VK_LEFT),
                   press(VK_RIGHT), press(VK_RETURN)}},
         }) {
        options_rig rig;
        // Pictures for the controls page, which one of the paths opens. They are written for each
        // path, before the run.
        for (const char* name : {"arrow_up.image", "arrow_down.image", "arrow_left.image", "arrow_right.image",
                                 "button_X.image", "button_Y.image", "button_a.image", "button_b.image",
                                 "button_leftTrigger.image", "button_rightTrigger.image", "button_start.image"})
            rig.data().Write(name, tools::WriteImage({8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255)}, {4, 4}));
        // Away from both ends, so that neither music button is disabled and a stray confirm would
        // show as 0.4 or 0.6.
        tal::set_slot_music_volume(tal::current_save_slot(), 0.5f);
        rig.script(options_rig::taps(p.presses));
        // OK reports the same id as escape does, so the result alone does not tell which way the
        // page was left; the frame count below does.
        EXPECT_EQ(rig.run(), tal::dialog_back_id) << p.what;
        // The page has to close on the last press and not sooner: 4 presses make 7 frames, and 7
        // presses make 13. If the controls had not opened, the escape in the third path would have
        // ended the run at frame 9.
        EXPECT_EQ(rig.frames(), int(2 * p.presses.size() - 1)) << p.what;
        // Only the OK button was confirmed on this page: the volumes are as they were.
        EXPECT_EQ(tal::slot_music_volume(tal::current_save_slot()), 0.5f) << p.what;
    }
}

}  // namespace
