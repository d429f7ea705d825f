// The dialog run in the UI rig: navigation, clicks, back and confirm one input frame at a time,
// the brackets, the input mode and the modal loop.

#include "ui/dialog/dialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "Win/Input/Pad.h"
#include "game/ui/rig/ui_rig.h"
#include "picture/PictureWriter.h"
#include "support/driver_environment.h"
#include "ui/input_mode/input_mode.h"
#include "user32/keys.h"
#include "xinput/xinput.h"

namespace {

using uitest::click_at;
using uitest::mouse_to;
using uitest::played_sound;
using uitest::press;

// Registered while globals are initialised, before the tests start. The test framework owns the
// object and deletes it, so the pointer kept here must not be deleted.
testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

// Expected when a member gains the focus, including the first focus a dialog takes by itself.
constexpr const char* move = "MenuMove.wave";
// Expected when a frame yields a result, be it a confirmed member or back.
constexpr const char* select = "MenuSelect.wave";
// Expected when confirm is pressed on a disabled member; a click on one stays silent.
constexpr const char* refuse = "SFX_Negative_UI.wave";

// One colour throughout, four bytes to a pixel: 100 x 40 gives 4000 pixels and 16000 bytes. The
// pixel count must agree with the width and height stored beside it.
tools::RgbaImage solid(unsigned width, unsigned height)
{
    tools::RgbaImage image{width, height, {}};
    for (unsigned i = 0; i < width * height; ++i)
        image.pixels.insert(image.pixels.end(), {90, 90, 200, 255});
    return image;
}

// Four buttons 100 x 40 in a square, 3 disabled and without neighbours, a back button and a "go"
// button (999998):
//      go (0, 150)
//   0 (-100, 50)   1 (100, 50)
//   2 (-100, -50)  3 (100, -50)
//      back (0, -150)
class DialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The picture has to be written before the first add(), which fetches it by name. The pair
        // {50, 20} is the middle of 100 x 40.
        rig.data().Write("button.image", tools::WriteImage(solid(100, 40), {50, 20}));
        box = tal::make_dialog(rig.scene, nullptr);
        const float places[][2] = {{-100, 50}, {100, 50}, {-100, -50}, {100, -50}};
        for (int id = 0; id < 4; ++id)
            add(id, places[id][0], places[id][1]);
        box->FindMember(3)->SetEnabled(false);
        add(tal::dialog_back_id, 0, -150);
        add(tal::dialog_confirm_focus_id, 0, 150);
        // The four ids after the member are its neighbours up, down, left and right. A member
        // linked to itself stays put in that direction: from 0, down leads to 2 and right to 1,
        // while up and left remain on 0.
        tal::dialog_link(*box, 0, 0, 2, 0, 1);
        tal::dialog_link(*box, 1, 1, 3, 0, 1);
        tal::dialog_link(*box, 2, 0, 2, 2, 3);
    }

    // The position is the button's middle: button 0 at (-100, 50) reaches from -150 to -50 across
    // and from 30 to 70 in height. Clicks and bracket places in the tests rely on that.
    void add(int id, float x, float y)
    {
        auto button = tal::add_button(*box, Ostrel::Image::GetByName("button.image"), {}, {});
        button->SetId(id);
        button->SetPosition(x, y);
    }

    // One frame as the modal loop runs it, without the frame step.
    void frame(const uitest::input_frame& row)
    {
        // The input goes in first, so that the update at the end acts on this row and its effects
        // can be checked as soon as the call returns.
        rig.input(row);
        rig.scene.Update();
        tal::dialog_update(*box, rig.controls, rig.sound);
    }

    // Corners count 0 top left, 1 top right, 2 bottom left, 3 bottom right.
    Ostrel::Matrix<1, 2, float> bracket(int corner) const { return box->brackets.at(corner)->Position(); }

    // Declared before the dialog and so destroyed after it: the scene the dialog was made in is
    // still there when the fixture lets go of the dialog.
    uitest::ui_rig rig;
    boost::shared_ptr<tal::dialog> box;
};

// One input row and the state expected right after it. A target of -1 means that navigation led
// nowhere, a result of -1 that nothing has been chosen yet.
struct step {
    const char* what;
    uitest::input_frame input;
    int target;
    int focus;
    int result;
    std::vector<const char*> sounds;
};

TEST_F(DialogTest, NavigationFollowsTheMapsOneInputFrameAtATime)
{
    // The steps share one dialog and each starts where the last one ended, so their order matters
    // and a new one shifts those after it. The "released" rows let the next press count as new.
    // Target and focus part at member 3: it has no links, so 'D' sets the target to -1 while the
    // focus stays on 3.
    const step steps[] = {
        {"no set_focus: the first update focuses 0", {}, 0, 0, -1, {move}},
        {"right and down together move right only", press({VK_RIGHT, VK_DOWN}), 1, 1, -1, {move}},
        {"still held: no repeat yet", press({VK_RIGHT, VK_DOWN}), 1, 1, -1, {}},
        {"released", {}, 1, 1, -1, {}},
        {"down lands on the disabled 3", press(VK_DOWN), 3, 3, -1, {move}},
        {"confirm on a disabled member refuses", press(VK_RETURN), 3, 3, -1, {refuse}},
        {"released", {}, 3, 3, -1, {}},
        {"3 has no neighbour: the target is -1", press('D'), -1, 3, -1, {}},
        {"released", {}, -1, 3, -1, {}},
        {"a press from -1 keeps -1", press(VK_LEFT), -1, 3, -1, {}},
        {"a click on empty space does nothing", click_at(300, 0), -1, 3, -1, {}},
    };
    for (const step& s : steps) {
        frame(s.input);
        EXPECT_EQ(box->navigation_target, s.target) << s.what;
        EXPECT_EQ(box->focus, s.focus) << s.what;
        EXPECT_EQ(box->result, s.result) << s.what;
        std::vector<played_sound> expected;
        for (const char* wave : s.sounds)
            expected.push_back({1, wave});
        // Taking the sounds also empties the list, so each step is compared with its own sounds
        // only.
        EXPECT_EQ(rig.take_sounds(), expected) << s.what;
    }
}

// Unlike the steps above, each case states the focus it starts from and stands alone.
struct outcome {
    const char* what;
    int focus_before;
    bool back_enabled;
    uitest::input_frame input;
    int focus;
    int result;
    std::vector<const char*> sounds;
};

TEST_F(DialogTest, OneFrameOutcomes)
{
    // Back wins over confirm: Escape and Return with the focus on 1 give 999999, not 1. The button
    // 999998 never takes the focus in its case; clicking it at (0, 150) leaves the focus on 1 and
    // returns 1. A click on another button moves first and confirms second, hence two sounds in
    // that order.
    const outcome cases[] = {
        {"back with confirm gives back", 1, true, press({VK_ESCAPE, VK_RETURN}), 999999, 999999, {select}},
        {"back needs no focus on the back member", 2, true, press('I'), 999999, 999999, {select}},
        {"a disabled back member does nothing", 2, false, press(VK_ESCAPE), 2, -1, {}},
        {"confirm", 2, true, press(VK_SPACE), 2, 2, {select}},
        {"a click on 999998 confirms the focused member", 1, true, click_at(0, 150), 1, 1, {select}},
        {"a click focuses and confirms", 0, true, click_at(-100, -50), 2, 2, {move, select}},
        {"a click on a disabled member does nothing", 0, true, click_at(100, -50), 0, -1, {}},
        {"pad A confirms", 1, true, uitest::pad(XINPUT_GAMEPAD_A), 1, 1, {select}},
    };
    for (const outcome& c : cases) {
        // Clears the result and focus of the case before; it must precede the focus set next,
        // which it would otherwise wipe.
        tal::dialog_reset(*box);
        tal::dialog_set_focus(*box, c.focus_before);
        // Set for each case, as the one that disables the back member would otherwise spoil those
        // after it.
        box->FindMember(tal::dialog_back_id)->SetEnabled(c.back_enabled);
        rig.input({});
        // Drops what the preparation may have played, leaving only the sounds of the frame under
        // test.
        rig.take_sounds();
        frame(c.input);
        EXPECT_EQ(box->focus, c.focus) << c.what;
        EXPECT_EQ(tal::dialog_result(*box), c.result) << c.what;
        std::vector<played_sound> expected;
        for (const char* wave : c.sounds)
            expected.push_back({1, wave});
        EXPECT_EQ(rig.take_sounds(), expected) << c.what;
        // Let go of everything before the next case.
        frame({});
    }
}

TEST_F(DialogTest, HoldingRepeatsOnThePressThenEveryTwoFramesAfterFifteen)
{
    // A column 0 to 9, each linked down to the next.
    for (int id = 0; id < 10; ++id)
        tal::dialog_link(*box, id, id, id + 1, id, id);
    // Gives navigation its starting point too: the target is 0 before the first held frame.
    tal::dialog_set_focus(*box, 0);
    std::vector<int> moves;
    // Watches the target and not the focus, since the links reach ids that have no button. Frame 1
    // moves to 1, frame 15 to 2, frame 17 to 3 and frame 19 to 4; the next move would fall on
    // frame 21, past the loop.
    for (int held = 1; held <= 20; ++held) {
        const int before = box->navigation_target;
        frame(press(VK_DOWN));
        if (box->navigation_target != before)
            moves.push_back(held);
    }
    EXPECT_EQ(moves, (std::vector<int>{1, 15, 17, 19}));
}

TEST_F(DialogTest, ResetRefocusesTheTargetWithTheMoveSound)
{
    tal::dialog_set_focus(*box, 1);
    frame(press(VK_RETURN));
    ASSERT_EQ(tal::dialog_result(*box), 1);
    // Clears the focus and the result but keeps the navigation target, here 1. That is why the
    // next frame, with no input at all, focuses 1 again.
    tal::dialog_reset(*box);
    EXPECT_EQ(box->focus, -1);
    rig.take_sounds();
    frame({});
    EXPECT_EQ(box->focus, 1);
    EXPECT_EQ(tal::dialog_result(*box), -1);
    EXPECT_EQ(rig.take_sounds(), (std::vector<played_sound>{{1, move}}));
}

TEST_F(DialogTest, InputWaitsUntilTheDialogHasArrived)
{
    // Starts the dialog away from its place. Until it is back, a press neither confirms nor gives
    // the dialog its first focus.
    box->SlideFrom({0.0f, -200.0f}, 0);
    frame(press(VK_RETURN));
    EXPECT_EQ(box->focus, -1);
    EXPECT_TRUE(rig.take_sounds().empty());
    // The limit of 60 makes a slide that never ends fail at the check below instead of hanging.
    // The empty frames also release Return, so that the press after them is a new one.
    for (int i = 0; i < 60 && !box->HasArrived(); ++i)
        frame({});
    ASSERT_TRUE(box->HasArrived());
    // One frame both takes the first focus, on 0, and confirms it.
    frame(press(VK_RETURN));
    EXPECT_EQ(tal::dialog_result(*box), 0);
}

TEST_F(DialogTest, BracketsFrameTheFocusAtHalfSizesRoundedTowardZero)
{
    rig.data().Write("odd.image", tools::WriteImage(solid(7, 5), {3, 2}));
    rig.data().Write("even.image", tools::WriteImage(solid(8, 6), {4, 3}));
    struct sized {
        const char* image;
        int half_width, half_height;
    };
    // Starts above the ids the fixture uses, so that focusing by id finds the new buttons.
    int id = 10;
    for (const sized& s : {sized{"odd.image", 3, 2}, sized{"even.image", 4, 3}}) {
        auto button = tal::add_button(*box, Ostrel::Image::GetByName(s.image), {}, {});
        button->SetId(id);
        button->SetPosition(10.0f, 20.0f);
        tal::dialog_set_focus(*box, id++);
        // The 7 x 5 picture has halves 3.5 and 2.5, cut to 3 and 2: left 7, right 13, top 22,
        // bottom 18. The 8 x 6 one gives 6, 14, 23 and 17. Heights grow upwards, so the top is the
        // larger number.
        const float left = 10.0f - float(s.half_width), right = 10.0f + float(s.half_width);
        const float top = 20.0f + float(s.half_height), bottom = 20.0f - float(s.half_height);
        EXPECT_EQ(bracket(0), (Ostrel::Matrix<1, 2, float>{left, top})) << s.image;
        EXPECT_EQ(bracket(1), (Ostrel::Matrix<1, 2, float>{right, top})) << s.image;
        EXPECT_EQ(bracket(2), (Ostrel::Matrix<1, 2, float>{left, bottom})) << s.image;
        EXPECT_EQ(bracket(3), (Ostrel::Matrix<1, 2, float>{right, bottom})) << s.image;
    }
    // The brackets are members drawn over the buttons: made once, after them.
    EXPECT_EQ(box->MemberCount(), 12);
}

TEST_F(DialogTest, AClickParksTheBracketsOffScreen)
{
    tal::dialog_set_focus(*box, 0);
    // The middle of button 1, so the click confirms 1 although the focus was on 0.
    frame(click_at(100, 50));
    EXPECT_EQ(tal::dialog_result(*box), 1);
    for (int corner = 0; corner < 4; ++corner)
        EXPECT_EQ(bracket(corner), (Ostrel::Matrix<1, 2, float>{-10000.0f, 0.0f}));
}

TEST_F(DialogTest, TheMouseAndThePadSwitchTheInputMode)
{
    // The first dialog of the run starts in pad mode, with the brackets on the focus.
    const tal::input_mode_flags first = tal::input_mode();
    // Taken as a copy before any input. Pad and mouse mode are both set at the start, so neither
    // flag is simply the opposite of the other.
    EXPECT_TRUE(first.initialised && first.pad_mode && first.mouse_mode && first.pad_connected);
    tal::dialog_set_focus(*box, 0);
    // Button 0 has its middle at (-100, 50) and is 100 x 40, so its top left corner is (-100 - 50,
    // 50 + 20).
    EXPECT_EQ(bracket(0), (Ostrel::Matrix<1, 2, float>{-150.0f, 70.0f}));

    // Every third frame that moves the mouse switches to the mouse; the game draws the cursor.
    frame(mouse_to(1, 1));
    // The second frame of movement is not enough; the switch comes with the third.
    frame(mouse_to(2, 2));
    EXPECT_TRUE(tal::input_mode().pad_mode);
    frame(mouse_to(3, 3));
    EXPECT_FALSE(tal::input_mode().pad_mode);
    EXPECT_TRUE(tal::input_mode().mouse_mode);
    EXPECT_TRUE(rig.game_cursor());
    // The brackets leave within three frames.
    EXPECT_EQ(bracket(0), (Ostrel::Matrix<1, 2, float>{-150.0f, 70.0f}));
    frame({});
    frame({});
    EXPECT_EQ(bracket(0), (Ostrel::Matrix<1, 2, float>{-10000.0f, 0.0f}));

    // A pad press switches back and takes the game's cursor away.
    frame(uitest::pad(XINPUT_GAMEPAD_DPAD_RIGHT));
    // The press that switches the mode is not used up by it: it also moves the focus from 0 to 1.
    EXPECT_EQ(box->focus, 1);
    EXPECT_TRUE(tal::input_mode().pad_mode);
    EXPECT_FALSE(tal::input_mode().mouse_mode);
    EXPECT_FALSE(rig.game_cursor());
    // One change when the mouse took over and one when the pad did; the frames between must not
    // add any.
    EXPECT_EQ(rig.cursor_changes(), 2);
    EXPECT_EQ(bracket(0), (Ostrel::Matrix<1, 2, float>{50.0f, 70.0f}));
}

TEST_F(DialogTest, PadPromptsFollowPluggingAndUnplugging)
{
    // The first dialog took a pad to be connected; none is.
    EXPECT_FALSE(tal::use_pad_prompts());
    // The flag starts out set and is corrected by the call above, so the two checks cannot change
    // places.
    EXPECT_FALSE(tal::input_mode().pad_connected);
    // One bit for each pad: only the second is plugged in, which shows that the first place may be
    // empty.
    rig.set_connected_pads(0b10);
    EXPECT_TRUE(tal::use_pad_prompts());
    // In between, the last input decides.
    tal::input_mode().pad_mode = false;
    // The pad is still connected here, so connection alone does not bring the pad's prompts.
    EXPECT_FALSE(tal::use_pad_prompts());
    rig.set_connected_pads(0);
    EXPECT_FALSE(tal::use_pad_prompts());
    EXPECT_FALSE(tal::input_mode().pad_connected);
}

TEST_F(DialogTest, RunScalesToTheWindowAndTheTickSeesThePreviousFocus)
{
    struct window {
        float width, height, scale;
    };
    // The scale is the smaller of width / 1280 and height / 720. 1280 x 1024 gives 1.0 and 1.42,
    // so 1.0; 640 x 720 gives 0.5 and 1.0, so 0.5.
    for (const window w : {window{1920, 1080, 1.5f}, window{1280, 1024, 1.0f}, window{640, 720, 0.5f}}) {
        tal::dialog_reset(*box);
        // A reset keeps the target, which the pass before left on 1, so it is put back to 0 for
        // the same three frames to give the same result.
        box->navigation_target = 0;
        rig.set_window(w.width, w.height);
        rig.script({{}, press(VK_RIGHT), press(VK_RETURN)});
        std::vector<int> seen;
        const int result =
            tal::dialog_run(*box, rig.controls, rig.sound, [&](tal::dialog&, int focus) { seen.push_back(focus); });
        EXPECT_EQ(result, 1);
        // The callback gets the focus from before the frame's own update: none, then 0 from the
        // empty frame, then 1 from the move right. The third frame confirms 1 and ends the run.
        EXPECT_EQ(seen, (std::vector<int>{-1, 0, 1}));
        const Ostrel::Ui::Xfm2& root = rig.scene.Layer(0)->Root().Transform();
        EXPECT_EQ(root.basis.m[0][0], w.scale) << w.width << " x " << w.height;
        EXPECT_EQ(root.basis.m[1][1], w.scale) << w.width << " x " << w.height;
        EXPECT_EQ(root.basis.m[0][1], 0.0f);
    }
}

TEST_F(DialogTest, AScreenThatNeverEndsHitsTheFrameLimit)
{
    // Nothing is scripted, so no result ever comes. Five frames are allowed and the sixth throws,
    // which is why the count below is 6.
    rig.set_frame_limit(5);
    EXPECT_THROW(tal::dialog_run(*box, rig.controls, rig.sound), uitest::frame_limit);
    EXPECT_EQ(rig.frames(), 6);
}

}  // namespace
