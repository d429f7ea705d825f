#pragma once
// The rig a screen of the menus runs in under test: its real frame loop, with the frame hooks
// replaced. Each frame step counts the frame, throws frame_limit past the limit, and sets the
// input of the next frame from the script: the keys and pad 0's buttons held, the mouse position
// and a left click, as the engine's per-frame update would leave them. The scene draws nothing
// and the window has the size the test gives. The sound engine records the waves it is asked to
// play; the data folder holds the menus' pictures and fonts and text sheets whose texts are their
// keys; the save slots and the input mode start afresh.
//
// A test writes a script, one row per frame, and runs the screen:
//   rig.script({{press(VK_DOWN)}, {}, {press(VK_RETURN)}});
//   EXPECT_EQ(tal::message_box_ask(rig.controls, rig.sound, *rig.texts, rig.scene, "Quit?", 2), false);

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Ui/Scene/Scene.h"
#include "Win/Math/Matrix.h"
#include "Win/Thread/ThreadContextRecord.h"
#include "engine/Ui/Support/ui_fixtures.h"
#include "services/controls/game_controls.h"
#include "services/localization/localization.h"
#include "services/sound/sound_engine.h"

namespace uitest {

// One frame's input. The mouse stays where the last frame that moved it left it.
struct input_frame {
    std::vector<unsigned> keys;
    std::uint32_t pad = 0;
    bool moves_mouse = false;
    Ostrel::Matrix<1, 2, float> mouse = {0.0f, 0.0f};
    bool click = false;
};

// Keys held this frame (virtual-key codes).
input_frame press(std::initializer_list<unsigned> keys);
input_frame press(unsigned key);
// Pad 0's buttons held this frame.
input_frame pad(std::uint32_t buttons);
// The mouse moved to the point (UI space of an unscaled window: pixels from the centre, y up).
input_frame mouse_to(float x, float y);
// The left button pressed at the point.
input_frame click_at(float x, float y);

struct played_sound {
    // Counted from 1: the frame steps before it, plus one.
    int frame;
    std::string wave;
    bool operator==(const played_sound&) const = default;
};
void PrintTo(const played_sound& sound, std::ostream* out);

// Thrown by the frame step past the limit, so that a screen that never ends fails its test.
struct frame_limit : std::runtime_error {
    frame_limit() : std::runtime_error("the screen ran past the rig's frame limit") {}
};
// Thrown by the fatal error hook with its text, and by the exit hook with "exit <code>".
struct screen_ended : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ui_rig {
    // The engine's record of the thread, which the input state needs; then the data, so that it is
    // there before the services load it.
    Ostrel::ThreadContextRecordRef m_record;
    Ostrel::Testing::DataFolder m_folder;

public:
    // The text sheets hold these keys, each with itself as its text, besides "ok", "cancel", "yes"
    // and "no".
    explicit ui_rig(std::initializer_list<const char*> text_keys = {});
    ~ui_rig();
    ui_rig(const ui_rig&) = delete;
    ui_rig& operator=(const ui_rig&) = delete;

    // Sets the first row's input now and each following row at a frame step; rows past the end
    // are empty.
    void script(std::vector<input_frame> rows);
    // Sets the input of one frame now, as a frame step would.
    void input(const input_frame& row);

    // Frame steps so far.
    int frames() const { return m_frames; }
    void set_frame_limit(int frames) { m_limit = frames; }
    void set_window(float width, float height);
    // Bit n: pad n is plugged in.
    void set_connected_pads(std::uint32_t mask);

    // The waves played, each with its frame; emptied by take_sounds.
    std::vector<played_sound> take_sounds();
    // Whether the last change of the mouse callback installed the game's cursor; and how many
    // changes there were.
    bool game_cursor() const { return m_game_cursor; }
    // The screen transition's changes, "open" or "close" with the frame they came in, as sounds
    // are counted; a closed transition reports closed from the next frame step on.
    const std::vector<played_sound>& transitions() const { return m_transitions; }
    // The main window's mode as the screens set it; windowed at first.
    bool full_screen = false;
    int cursor_changes() const { return m_cursor_changes; }

    const Ostrel::Testing::DataFolder& data() const { return m_folder; }

    tal::game_controls controls;
    tal::sound_engine sound;
    boost::shared_ptr<tal::localization> texts;
    Ostrel::Ui::Scene scene;

private:
    void frame_step();

    std::deque<input_frame> m_script;
    Ostrel::Matrix<1, 2, float> m_mouse = {0.0f, 0.0f};
    Ostrel::Matrix<1, 2, float> m_window = {1280.0f, 720.0f};
    std::vector<played_sound> m_sounds;
    int m_frames = 0;
    int m_limit = 600;
    std::vector<played_sound> m_transitions;
    bool m_closing = false;
    bool m_closed = false;
    bool m_game_cursor = false;
    int m_cursor_changes = 0;
};

}  // namespace uitest
