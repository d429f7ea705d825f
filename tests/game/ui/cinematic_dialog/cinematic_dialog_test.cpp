// The cutscene run in the UI rig: its rows' portraits, voices and slide sounds, typing and
// confirming, pages, skipping, its fatal texts, its backgrounds, and where a page is drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "Gfx/Image/Image.h"
#include "game/ui/rig/drawn_scene.h"
#include "game/ui/rig/ui_rig.h"
#include "picture/PictureWriter.h"
#include "support/driver_environment.h"
#include "text_sheet/TextSheetWriter.h"
#include "ui/cinematic_dialog/cinematic_dialog.h"
#include "ui/cinematic_dialog/cinematic_rows.h"
#include "ui_control/ui_control.h"
#include "user32/keys.h"

namespace {

using uitest::press;

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

constexpr const char* slide_in = "Cinematic_Portrait_Slide_In.wave";
constexpr const char* slide_out = "Cinematic_Portrait_Slide_Out.wave";
constexpr const char* confirm = "Cinematic_Button_Confirm.wave";

struct row {
    const char* key;
    const char* left;
    const char* right;
    const char* text;
    const char* voice;
    const char* background;
};

std::vector<std::uint8_t> picture(unsigned width, unsigned height, tools::Origin origin)
{
    tools::RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 255)};
    return tools::WriteImage(image, origin);
}

// A rig whose data holds the cutscene's pictures (portraits with their origin at the bottom-left
// corner) and a sheet of the rows.
struct cinematic_rig : uitest::ui_rig {
    explicit cinematic_rig(const std::vector<row>& rows)
    {
        data().Write("Cinematic_Bar.image", picture(256, 160, {128, 80}));
        for (const char* name : {"Cinematic_BG_default.image", "Cinematic_BG_House_1.image"})
            data().Write(name, picture(64, 36, {32, 18}));
        for (const char* name : {"Hoppel_1.image", "Hoppel_2.image", "Nibbles_1.image"})
            data().Write(name, picture(300, 400, {0, 400}));
        tools::TextSheetSource sheet;
        sheet.languages = {"Left", "Right", "English", "English Audio", "Special Background"};
        for (const row& r : rows) {
            sheet.keys.push_back(r.key);
            sheet.strings.push_back({r.left, r.right, r.text, r.voice, r.background});
        }
        data().Write("CinematicDialogs.text", tools::WriteTextSheet(sheet));
        set_frame_limit(2000);
    }

    boost::shared_ptr<tal::game_controls> shared_controls{&controls, [](tal::game_controls*) {}};
    boost::shared_ptr<tal::sound_engine> shared_sound{&sound, [](tal::sound_engine*) {}};

    void run(const char* prefix) { tal::run_cinematic_dialog(scene, prefix, shared_controls, shared_sound); }

    // A dialog stepped by hand, one scene update per frame of input.
    tal::CinematicDialog& make(const char* prefix)
    {
        return *new tal::CinematicDialog(scene, prefix, shared_controls, shared_sound);
    }
    void step(const uitest::input_frame& input = {})
    {
        this->input(input);
        scene.Update();
    }
    // Steps without input until the dialog is in the state.
    void step_until(const tal::CinematicDialog& dialog, tal::CinematicDialog::inner_state state)
    {
        for (int frame = 0; dialog.inner() != state; ++frame) {
            ASSERT_LT(frame, 1000) << "the dialog never reached inner state " << state;
            step();
        }
    }
};

// Confirm pressed every other frame, for as long as the screen runs.
std::vector<uitest::input_frame> keep_confirming()
{
    std::vector<uitest::input_frame> script;
    for (int frame = 0; frame < 1000; ++frame)
        script.push_back(frame % 2 == 0 ? press(VK_RETURN) : uitest::input_frame{});
    return script;
}

std::vector<std::string> waves_but_confirm(const std::vector<uitest::played_sound>& sounds)
{
    std::vector<std::string> waves;
    for (const uitest::played_sound& sound : sounds)
        if (sound.wave != confirm)
            waves.push_back(sound.wave);
    return waves;
}

TEST(CinematicDialog, PlaysItsRowsWithTheirPortraitSoundsAndVoices)
{
    cinematic_rig rig({
        {"intro_01", "Hoppel_1", "", "Hello.", "VoiceA", ""},
        // The same speaker changes expression in place; the voice is the one playing.
        {"intro_02", "Hoppel_2", "Nibbles_1", "Hi.", "VoiceA", ""},
        // "<" clears the left side, which slides out.
        {"intro_03", "<Hoppel_1", "Nibbles_1", "Where?", "VoiceB", ""},
        // No portrait: the voice never starts.
        {"intro_04", "", "", "...", "VoiceC", ""},
        {"other_01", "Nibbles_1", "", "Not this one.", "VoiceD", ""},
    });
    rig.script(keep_confirming());
    rig.run("intro");
    const std::vector<uitest::played_sound> sounds = rig.take_sounds();
    EXPECT_EQ(waves_but_confirm(sounds),
              (std::vector<std::string>{"VoiceA.wave", slide_in, slide_in, slide_out, "VoiceB.wave", slide_out}));
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](const auto& s) { return s.wave == confirm; }));
    // Opened at once; closed at the end, and opened again once closed.
    const int frames = rig.frames();
    EXPECT_EQ(rig.transitions(),
              (std::vector<uitest::played_sound>{{1, "open"}, {frames, "close"}, {frames + 1, "open"}}));
    // The dialog goes at the next update.
    rig.scene.Update();
    EXPECT_EQ(rig.scene.ObjectCount(), 0u);
}

TEST(CinematicDialog, ConfirmTypesFourTimesFasterAndThenMovesOn)
{
    cinematic_rig rig({{"intro_01", "Hoppel_1", "", "abcdefghij", "", ""}, {"intro_02", "Hoppel_1", "", "b", "", ""}});
    tal::CinematicDialog& dialog = rig.make("intro");
    rig.step_until(dialog, tal::CinematicDialog::typing);
    rig.take_sounds();
    rig.step();
    EXPECT_EQ(dialog.text().glyph_count(), 10u);
    EXPECT_EQ(dialog.text().typed(), 1.0f);
    rig.step(press(VK_RETURN));
    EXPECT_EQ(dialog.text().speed(), 4.0f);
    EXPECT_EQ(dialog.text().typed(), 5.0f);
    EXPECT_EQ(rig.take_sounds(), (std::vector<uitest::played_sound>{{1, confirm}}));
    rig.step();
    rig.step();
    // Typed past the last glyph, the draw shows every glyph and no more.
    EXPECT_EQ(dialog.text().typed(), 13.0f);
    EXPECT_EQ(dialog.text().shown_glyphs(), 10u);
    rig.step();
    EXPECT_EQ(dialog.inner(), tal::CinematicDialog::waiting);
    // Waiting until confirm is pressed.
    rig.step();
    EXPECT_EQ(dialog.row_index(), 0u);
    rig.step(press(VK_RETURN));
    EXPECT_EQ(dialog.row_index(), 1u);
    EXPECT_EQ(dialog.inner(), tal::CinematicDialog::portraits_out);
    EXPECT_TRUE(rig.take_sounds().empty());
}

TEST(CinematicDialog, AThreeLineTextMakesTwoPagesAndThePortraitsStay)
{
    // The block font's letters are 10 wide: 20 words of 9 letters need three lines of 840.
    std::string text;
    for (int word = 0; word < 20; ++word)
        text += "aaaaaaaaa ";
    cinematic_rig rig({{"intro_01", "Hoppel_1", "Nibbles_1", text.c_str(), "", ""}});
    const std::vector<tal::cinematic_row> rows = tal::load_cinematic_rows("intro");
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].pages.size(), 2u);
    EXPECT_EQ(rows[0].pages[0].LineCount(), 2);
    EXPECT_EQ(rows[0].pages[1].LineCount(), 1);
    // Each page hangs from its top-left corner.
    EXPECT_EQ(rows[0].pages[0].LayoutBounds().minX, 0);
    EXPECT_EQ(rows[0].pages[0].LayoutBounds().maxY, 0);
    EXPECT_LE(rows[0].pages[0].LayoutBounds().maxX, 840);

    tal::CinematicDialog& dialog = rig.make("intro");
    rig.step_until(dialog, tal::CinematicDialog::waiting);
    for (int frame = 0; frame < 60; ++frame)
        rig.step();
    EXPECT_EQ(dialog.side(0).slide.value, 1.0f);
    rig.take_sounds();
    rig.step(press(VK_RETURN));
    EXPECT_EQ(dialog.page_index(), 1u);
    rig.step_until(dialog, tal::CinematicDialog::typing);
    rig.step();
    EXPECT_EQ(dialog.text().glyph_count(), rows[0].pages[1].GlyphCount());
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(dialog.side(side).slide.value, 1.0f) << side;
        EXPECT_EQ(dialog.side(side).slide.target, 1.0f) << side;
    }
    EXPECT_TRUE(rig.take_sounds().empty());
}

TEST(CinematicDialog, SkipEndsItAtOnce)
{
    cinematic_rig rig({{"intro_01", "Hoppel_1", "", "A long line that is never read.", "VoiceA", ""}});
    rig.script({{}, {}, press(VK_ESCAPE)});
    rig.run("intro");
    // Two frames shown, then one while the transition closes.
    EXPECT_EQ(rig.frames(), 3);
    EXPECT_EQ(rig.transitions(), (std::vector<uitest::played_sound>{{1, "open"}, {3, "close"}, {4, "open"}}));
}

TEST(CinematicDialog, AnUnknownPortraitAndAPrefixWithoutRowsAreFatal)
{
    struct fatal {
        const char* prefix;
        const char* text;
    };
    for (const fatal& f : {fatal{"intro", "Portrait id \"hoppel_1\" is unrecognized (this is case sensitive)"},
                           fatal{"outro", "Dialog prefix \"outro\" is not represented in CinematicDialogs.text"}}) {
        cinematic_rig rig(
            {{"intro_01", "Hoppel_1", "", "Fine.", "", ""}, {"intro_02", "hoppel_1", "", "Oops.", "", ""}});
        try {
            rig.run(f.prefix);
            ADD_FAILURE() << f.prefix << " ran";
        } catch (const uitest::screen_ended& ended) {
            EXPECT_STREQ(ended.what(), f.text);
        }
        EXPECT_EQ(rig.frames(), 0) << f.prefix;
    }
}

TEST(CinematicDialog, ABackgroundNotInTheTableIsTheDefault)
{
    cinematic_rig rig({{"intro_01", "", "", "One.", "", "Nowhere"}, {"intro_02", "", "", "Two.", "", "House_1"}});
    const std::vector<tal::cinematic_row> rows = tal::load_cinematic_rows("intro");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].background, Ostrel::Image::GetByName("Cinematic_BG_default.image"));
    EXPECT_EQ(rows[1].background, Ostrel::Image::GetByName("Cinematic_BG_House_1.image"));
}

// A page hangs from its anchor 35 below the middle of the bar, so both its lines lie within the
// bar, from the anchor down.
TEST(CinematicDialog, APageHangsBelowItsAnchorInsideTheBar)
{
    // Twelve words of 100 units make two lines of 840.
    std::string text;
    for (int word = 0; word < 12; ++word)
        text += "aaaaaaaaa ";
    uitest::drawn_scene drawn;
    cinematic_rig rig({{"intro_01", "", "", text.c_str(), "", ""}});
    // A dark bar as wide as the screen, 170 high, drawn from its middle.
    tools::RgbaImage bar{1280, 170, {}};
    for (int pixel = 0; pixel < 1280 * 170; ++pixel)
        bar.pixels.insert(bar.pixels.end(), {20, 20, 60, 255});
    rig.data().Write("Cinematic_Bar.image", tools::WriteImage(bar, {640, 85}));
    tal::CinematicDialog& dialog = rig.make("intro");
    rig.step_until(dialog, tal::CinematicDialog::waiting);
    for (int frame = 0; frame < 30; ++frame)
        rig.step();
    ASSERT_LT(dialog.bar().value, 1e-3f) << "the bar is in";
    drawn.draw(rig.scene);
    // The bar's middle is at -275, so the anchor is at -240 and the bar's top at -190.
    EXPECT_TRUE(drawn.lit(-440, 400, -251, -240)) << "the first line just below the anchor";
    EXPECT_TRUE(drawn.lit(-440, 400, -262, -251)) << "the second line below it";
    EXPECT_FALSE(drawn.lit_rows(-238, -100)) << "nothing above the anchor";
    EXPECT_FALSE(drawn.lit_rows(-360, -266)) << "nor below the two lines";
}

}  // namespace
