/*
 * Checks what the control queries answer when input is scripted one frame at a time. The fixture
 * holds a scripted input and a controls object; each test feeds a frame, then asks a query about
 * it. Since a press is judged against the frame before, the order and number of frames are part of
 * each test. One table covers the button queries by key and by pad, and further tests cover the
 * menu repeat timing, the movement vector and the mouse.
 */
#include "services/controls/game_controls.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

#include "Win/Input/Pad.h"
#include "game/services/support/scripted_input.h"
#include "user32/keys.h"
#include "xinput/xinput.h"

namespace {

using namespace Ostrel::Input;

// Only held changes what the table test expects: such a query stays true on the second frame of a
// press. Both pressed and repeat must be false there, because a repeat does not fire again until
// frame 15.
enum class kind { pressed, held, repeat };

// One way to trigger a query: a key held, or pad bits held.
struct source {
    // Zero marks a pad source, so a source carries either a key or pad bits. If both were set,
    // frame() would send both, while the trace would show only the key.
    unsigned key;
    std::uint32_t pad;
};

source key(unsigned k)
{
    return {k, 0};
}

source pad(std::uint32_t bits)
{
    return {0, bits};
}

struct query_case {
    const char* name;
    bool (*query)(const tal::game_controls*);
    kind how;
    std::vector<source> sources;
    // Inputs that must leave the query false, often ones that belong to a neighbouring query:
    // VK_PAUSE pauses but must not skip, and the right stick must not move a menu down.
    std::vector<source> not_sources;
};

class GameControls : public testing::Test {
protected:
    // Feeds one frame with this source down and nothing else. A key of zero has to become an empty
    // key list, or the frame would report key 0 as held.
    void frame(const source& s)
    {
        if (s.key == 0)
            input.frame({}, s.pad);
        else
            input.frame({s.key}, s.pad);
    }

    servicestest::scripted_input input;
    boost::shared_ptr<tal::game_controls> controls = tal::make_game_controls();
};

TEST_F(GameControls, QueriesAnswerForEachOfTheirSourcesOnly)
{
    const query_case cases[] = {
        {"weak_pressed", tal::weak_pressed, kind::pressed, {pad(XINPUT_GAMEPAD_X), key('P')}, {pad(XINPUT_GAMEPAD_Y)}},
        {"strong_pressed", tal::strong_pressed, kind::pressed, {pad(XINPUT_GAMEPAD_Y), key('O')}, {key('P')}},
        {"strong_held", tal::strong_held, kind::held, {pad(XINPUT_GAMEPAD_Y), key('O')}, {pad(XINPUT_GAMEPAD_X)}},
        {"interact_pressed", tal::interact_pressed, kind::pressed, {pad(XINPUT_GAMEPAD_B), key('I')}, {key(VK_ESCAPE)}},
        {"jump_pressed", tal::jump_pressed, kind::pressed, {pad(XINPUT_GAMEPAD_A), key(VK_SPACE)}, {key(VK_RETURN)}},
        {"drop_pressed",
         tal::drop_pressed,
         kind::pressed,
         {pad(kLeftTrigger), pad(kRightTrigger), key('U')},
         {pad(XINPUT_GAMEPAD_LEFT_SHOULDER)}},
        {"pause_pressed",
         tal::pause_pressed,
         kind::pressed,
         {pad(XINPUT_GAMEPAD_START), key(VK_ESCAPE), key(VK_PAUSE)},
         {pad(XINPUT_GAMEPAD_BACK)}},
        {"skip_pressed",
         tal::skip_pressed,
         kind::pressed,
         {pad(XINPUT_GAMEPAD_START), key(VK_ESCAPE)},
         {key(VK_PAUSE)}},
        {"confirm_pressed",
         tal::confirm_pressed,
         kind::pressed,
         {pad(XINPUT_GAMEPAD_A), key(VK_RETURN), key(VK_SPACE)},
         {key(VK_ESCAPE)}},
        {"menu_up",
         tal::menu_up,
         kind::repeat,
         {pad(XINPUT_GAMEPAD_DPAD_UP), pad(kLeftStickUp), key(VK_UP), key('W')},
         {key('S')}},
        {"menu_down",
         tal::menu_down,
         kind::repeat,
         {pad(XINPUT_GAMEPAD_DPAD_DOWN), pad(kLeftStickDown), key(VK_DOWN), key('S')},
         {pad(kRightStickDown)}},
        {"menu_left",
         tal::menu_left,
         kind::repeat,
         {pad(XINPUT_GAMEPAD_DPAD_LEFT), pad(kLeftStickLeft), key(VK_LEFT), key('A')},
         {key('D')}},
        {"menu_right",
         tal::menu_right,
         kind::repeat,
         {pad(XINPUT_GAMEPAD_DPAD_RIGHT), pad(kLeftStickRight), key(VK_RIGHT), key('D')},
         {key(VK_LEFT)}},
        {"menu_back", tal::menu_back, kind::repeat, {pad(XINPUT_GAMEPAD_B), key(VK_ESCAPE), key('I')}, {key(VK_PAUSE)}},
        {"menu_confirm",
         tal::menu_confirm,
         kind::repeat,
         {pad(XINPUT_GAMEPAD_A), key(VK_RETURN), key(VK_SPACE)},
         {pad(XINPUT_GAMEPAD_START)}},
        {"rotate_right_held", tal::rotate_right_held, kind::held, {pad(kRightTrigger), key('R')}, {key('L')}},
        {"rotate_left_held", tal::rotate_left_held, kind::held, {pad(kLeftTrigger), key('L')}, {key('R')}},
        {"jump_held", tal::jump_held, kind::held, {pad(XINPUT_GAMEPAD_A), key(VK_SPACE)}, {key(VK_RETURN)}},
        {"interact_held", tal::interact_held, kind::held, {pad(XINPUT_GAMEPAD_B), key('I')}, {key(VK_ESCAPE)}},
    };
    for (const query_case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const source& s : c.sources) {
            SCOPED_TRACE(s.key != 0 ? s.key : s.pad);
            // An empty frame releases whatever the previous source left down. Without it, two
            // sources of one query in a row could look like a single long hold, and the press
            // would not be seen as new.
            input.frame({});
            EXPECT_FALSE(c.query(controls.get()));
            frame(s);
            EXPECT_TRUE(c.query(controls.get())) << "on the press";
            // The same source again with no release between, so this is the second frame of one
            // hold and not a new press.
            frame(s);
            EXPECT_EQ(c.query(controls.get()), c.how == kind::held) << "held a second frame";
        }
        for (const source& s : c.not_sources) {
            SCOPED_TRACE(s.key != 0 ? s.key : s.pad);
            // Starts from nothing held, so that a false answer below comes from the source being
            // the wrong one and not from a press that has gone stale.
            input.frame({});
            frame(s);
            EXPECT_FALSE(c.query(controls.get()));
        }
    }
}

TEST_F(GameControls, MenuMovementRepeatsAfter15FramesEvery2)
{
    std::vector<int> steps;
    // Frames count from 1, the press itself. The first repeat comes at 15 and then every second
    // frame, giving 17, 19 and 21; stopping at 22 also shows that the even frame after 21 stays
    // silent.
    for (int held = 1; held <= 22; ++held) {
        input.frame({VK_DOWN});
        if (tal::menu_down(controls.get()))
            steps.push_back(held);
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 15, 17, 19, 21}));
}

TEST_F(GameControls, MoveVector)
{
    struct move_case {
        const char* name;
        std::initializer_list<unsigned> keys;
        std::uint32_t pad;
        float stick_x, stick_y;
        float x, y;
    };
    // One over the square root of two: each part of a diagonal whose length is 1.
    const float d = 0.70710677f;
    // Up is positive y. The rows fix an order of precedence: a stick pushed to 0.2 beats keys and
    // d-pad, and keys beat the d-pad. The short diagonal of 0.15 and -0.15 has a length of about
    // 0.212, above 0.2 although neither axis reaches it.
    const move_case cases[] = {
        {"nothing", {}, 0, 0.0f, 0.0f, 0.0f, 0.0f},
        {"d-pad left and right: right wins", {}, XINPUT_GAMEPAD_DPAD_LEFT | XINPUT_GAMEPAD_DPAD_RIGHT, 0, 0, 1, 0},
        {"up and down keys: down wins", {'W', 'S'}, 0, 0, 0, 0, -1},
        {"W and D make a unit diagonal", {'W', 'D'}, 0, 0, 0, d, d},
        {"arrows as letters", {VK_LEFT, VK_DOWN}, 0, 0, 0, -d, -d},
        {"keys override the d-pad", {'D'}, XINPUT_GAMEPAD_DPAD_LEFT, 0, 0, 1, 0},
        {"stick at 0.19 gives way to the d-pad", {}, XINPUT_GAMEPAD_DPAD_UP, 0.19f, 0, 0, 1},
        {"stick at 0.2 is returned as it is", {'W'}, XINPUT_GAMEPAD_DPAD_UP, 0.2f, 0, 0.2f, 0},
        {"a short diagonal stick is not normalised", {}, 0, 0.15f, -0.15f, 0.15f, -0.15f},
        {"other pad bits leave it still", {}, XINPUT_GAMEPAD_A, 0, 0, 0, 0},
    };
    for (const move_case& c : cases) {
        SCOPED_TRACE(c.name);
        input.frame(c.keys, c.pad, c.stick_x, c.stick_y);
        // Starts from values no case expects, so a move_vector that left either part unwritten,
        // even when nothing is held, would fail.
        Position move = {9.0f, 9.0f};
        tal::move_vector(move, controls.get());
        EXPECT_FLOAT_EQ(move.x, c.x);
        EXPECT_FLOAT_EQ(move.y, c.y);
    }
}

TEST_F(GameControls, MouseLeftButtonIsBitZeroOfThePressedButtons)
{
    input.frame({});
    ThreadData& data = GetOrCreateThreadData();
    // Bit 2 alone must not count as the left button. The next update keeps it down and adds bit 0,
    // so the answer has to come from that bit and not from the whole value.
    data.mouse.Update(0b100);
    EXPECT_FALSE(tal::mouse_left_button(controls.get()));
    data.mouse.Update(0b101);
    EXPECT_TRUE(tal::mouse_left_button(controls.get()));
    data.mousePosition = {12.0f, -3.0f};
    EXPECT_EQ(tal::mouse_position(controls.get()).x, 12.0f);
    EXPECT_EQ(tal::mouse_position(controls.get()).y, -3.0f);
}

}  // namespace
