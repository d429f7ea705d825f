// The message box run in the UI rig: each kind answered by confirm, back and clicks, the arrows
// in a one-button box, the notice, and the text's layout.

#include <gtest/gtest.h>

#include <stdexcept>

#include "game/ui/rig/ui_rig.h"
#include "support/driver_environment.h"
#include "ui_control/ui_control.h"
#include "user32/keys.h"
#include "xinput/xinput.h"

namespace {

using uitest::click_at;
using uitest::press;

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

// Where the buttons of a two-button box and of a one-button box are.
constexpr float first_of_two = -20.0f, second_of_two = -140.0f, only_one = -140.0f;

// One run of the box. The kind picks the buttons: 0 is ok alone, 1 is ok and cancel, 2 is yes and
// no. The result is true when the first button answers, false for the second button or for back.
struct answer {
    const char* what;
    int kind;
    std::vector<uitest::input_frame> script;
    bool result;
};

// Each script is written so that its last row is the one that answers. The frame count then proves
// that the box closed on exactly that row, neither earlier on a key that should do nothing nor
// later.
TEST(MessageBox, EachKindIsAnsweredByConfirmBackAndClicks)
{
    const answer answers[] = {
        {"yes/no confirmed on yes", 2, {press(VK_RETURN)}, true},
        {"yes/no backed out of", 2, {press(VK_ESCAPE)}, false},
        {"yes/no: a click on no", 2, {click_at(0, second_of_two)}, false},
        {"yes/no: a click on yes", 2, {click_at(0, first_of_two)}, true},
        {"yes/no: down to no, then confirm", 2, {press(VK_DOWN), {}, press(VK_SPACE)}, false},
        {"yes/no: up on yes and left and right change nothing",
         2,
         {press(VK_UP), {}, press(VK_LEFT), {}, press(VK_RIGHT), {}, uitest::pad(XINPUT_GAMEPAD_A)},
         true},
        {"ok/cancel backed out of", 1, {press('I')}, false},
        {"ok/cancel confirmed", 1, {press(VK_SPACE)}, true},
        {"ok: back does nothing, confirm closes", 0, {press(VK_ESCAPE), {}, press(VK_RETURN)}, true},
        {"ok: a click on ok", 0, {click_at(0, only_one)}, true},
    };
    for (const answer& a : answers) {
        uitest::ui_rig rig;
        rig.script(a.script);
        EXPECT_EQ(tal::message_box_ask(rig.controls, rig.sound, *rig.texts, rig.scene, "Sure?", a.kind), a.result)
            << a.what;
        // For ok with escape, an empty row and return this is 3; had escape closed the box, it
        // would be 1.
        EXPECT_EQ(rig.frames(), int(a.script.size())) << a.what;
    }
}

// Builds the box itself instead of calling message_box_ask, so that the focus brackets can be
// looked at before and after the run.
TEST(MessageBox, AOneButtonBoxKeepsTheFocusOnItsButtonWhateverTheArrow)
{
    for (const unsigned arrow : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT}) {
        uitest::ui_rig rig;
        boost::shared_ptr<tal::dialog> box = tal::make_message_box(rig.scene, "Saved.", "ok", nullptr);
        // Taken before the run, as the place the brackets must still have once the arrow has been
        // pressed.
        const auto brackets_on_ok = box->brackets[0]->Position();
        rig.script({press(arrow), {}, press(VK_RETURN)});
        EXPECT_EQ(tal::dialog_run(*box, rig.controls, rig.sound), tal::message_box_first_id) << arrow;
        EXPECT_EQ(rig.frames(), 3) << arrow;
        EXPECT_EQ(box->brackets[0]->Position(), brackets_on_ok) << arrow;
        // The whole list is compared, so the arrow in frame 1 may make neither a move sound nor a
        // refusal; only the confirm in frame 3 is heard.
        EXPECT_EQ(rig.take_sounds(), (std::vector<uitest::played_sound>{{3, "MenuSelect.wave"}})) << arrow;
    }
}

TEST(MessageBox, MessageBoxOkReturnsOnceConfirmed)
{
    uitest::ui_rig rig;
    // Two idle frames come first, to show that the box waits for an answer.
    rig.script({{}, {}, press(VK_RETURN)});
    tal::message_box_ok(rig.controls, rig.sound, *rig.texts, rig.scene, "Hello");
    EXPECT_EQ(rig.frames(), 3);
    // The box goes at the next update of the scene.
    rig.scene.Update();
    EXPECT_EQ(rig.scene.ObjectCount(), 0u);
}

// A bad kind has to throw before anything is built or run: afterwards the scene holds no object
// and no frame has passed.
TEST(MessageBox, OnlyKindsWithButtonsCanBeAsked)
{
    uitest::ui_rig rig;
    for (const int kind : {-1, 3, 4}) {
        EXPECT_THROW(tal::message_box_ask(rig.controls, rig.sound, *rig.texts, rig.scene, "?", kind),
                     std::invalid_argument)
            << kind;
    }
    EXPECT_EQ(rig.scene.ObjectCount(), 0u);
    EXPECT_EQ(rig.frames(), 0);
}

// Checks the built box without running it. A null label leaves out its button, and the text has a
// different height in each form. The 0 entries for missing buttons are not compared.
TEST(MessageBox, TheMembersPlacesAndLinksOfEachForm)
{
    uitest::ui_rig rig;
    struct form {
        const char* first;
        const char* second;
        float first_y, second_y, text_y;
        int members;
    };
    for (const form f : {form{"yes", "no", -20, -140, 190, 7}, form{"ok", nullptr, -140, 0, 194, 6},
                         form{nullptr, nullptr, 0, 0, 40, 1}}) {
        boost::shared_ptr<tal::dialog> box = tal::make_message_box(rig.scene, "Text", f.first, f.second);
        EXPECT_EQ(box->MemberCount(), f.members) << f.text_y;
        // Holds for the form without buttons too, although no member has that id there.
        EXPECT_EQ(box->focus, tal::message_box_first_id);
        if (f.first != nullptr) {
            EXPECT_EQ(box->FindMember(tal::message_box_first_id)->Position(),
                      (Ostrel::Matrix<1, 2, float>{0.0f, f.first_y}));
        }
        if (f.second != nullptr) {
            EXPECT_EQ(box->FindMember(tal::dialog_back_id)->Position(),
                      (Ostrel::Matrix<1, 2, float>{0.0f, f.second_y}));
        }
        // The text is held in keep_alive, not looked up by id like the buttons.
        ASSERT_EQ(box->keep_alive.size(), 1u);
        EXPECT_EQ(box->keep_alive.front()->Transform().t, (Ostrel::Matrix<1, 2, float>{0.0f, f.text_y}));
        // Down from the first button reaches the second only where there is one.
        for (int direction = 0; direction < 4; ++direction) {
            // The index is the direction, 0 for up and 1 for down; 999997 is the first button and
            // 999999 the second. A direction without a link gives back the button asked about, so
            // up from the first stays at 999997.
            const int first[] = {999997, f.second != nullptr ? 999999 : 999997, 999997, 999997};
            // Only up leaves the second button. The same links are expected in every form, even
            // where that button was not built.
            const int second[] = {999997, 999999, 999999, 999999};
            EXPECT_EQ(tal::dialog_neighbour(*box, direction, 999997), first[direction]);
            EXPECT_EQ(tal::dialog_neighbour(*box, direction, 999999), second[direction]);
        }
    }
}

// Feeds the input and updates the scene by hand, because a notice is shown while other work goes
// on and no dialog_run reads it.
TEST(MessageBox, ANoticeTakesNoInputAndGoesWhenReleased)
{
    uitest::ui_rig rig;
    boost::shared_ptr<tal::dialog> notice = tal::message_box_notice(rig.scene, "Saving...");
    for (const uitest::input_frame& row : {press(VK_RETURN), press(VK_ESCAPE), click_at(0, 0)}) {
        rig.input(row);
        rig.scene.Update();
    }
    // -1 means not answered: neither return, escape nor the click may set a result.
    EXPECT_EQ(tal::dialog_result(*notice), -1);
    EXPECT_TRUE(rig.take_sounds().empty());
    // Drops the test's only reference; the object leaves the scene at the update that follows, not
    // at the reset.
    notice.reset();
    rig.scene.Update();
    EXPECT_EQ(rig.scene.ObjectCount(), 0u);
}

TEST(MessageBox, TheTextWrapsAt700HangsBelowItsPlaceAndShowsMissingCharactersAsStars)
{
    uitest::ui_rig rig;
    // The block font's letters are 10 wide: 100 letters in words of 9 need two lines.
    std::string text;
    // Ten times nine letters and a space is 100 characters, or 1000 wide: too much for one line of
    // 700, but it fits in two.
    for (int word = 0; word < 10; ++word)
        text += "aaaaaaaaa ";
    // A character the font lacks, put last so that its glyph is simply the last one in the layout.
    text += "\xE4\xB8\xAD";
    boost::shared_ptr<tal::dialog> box = tal::make_message_box(rig.scene, text.c_str(), "ok", nullptr);
    const Ostrel::TextLayout& layout = box->keep_alive.front()->Layout();
    EXPECT_EQ(layout.LineCount(), 2);
    EXPECT_LE(layout.LayoutBounds().maxX - layout.LayoutBounds().minX, 700);
    // Equal distances left and right of 0 mean that the text is centred on its place.
    EXPECT_EQ(layout.LayoutBounds().minX, -layout.LayoutBounds().maxX);
    // Flag 8: the box's top edge is at its place, the lines below it.
    EXPECT_EQ(layout.LayoutBounds().maxY, 0);
    const Ostrel::TextLayoutGlyph& last = layout.Glyph(layout.GlyphCount() - 1);
    EXPECT_EQ(last.index, last.font->FindGlyph('*', 0));
    // Without this the comparison above could also hold because both sides are glyph 0.
    EXPECT_NE(last.index, 0u);
}

}  // namespace
