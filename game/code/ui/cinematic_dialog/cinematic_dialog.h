#pragma once
// A talking-head cutscene: the background, a portrait on each side that slides in and out (or
// fades in place when the same speaker changes expression), the bar that slides up with the
// text, and the voices. It plays its rows and their pages one after another, each page typed out
// and confirmed, then closes and deletes itself.

#include <array>
#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "Audio/Sound.h"
#include "Gfx/Image/Image.h"
#include "Gfx/Process/Process.h"
#include "Ui/Control/ApproachValue.h"
#include "Ui/Control/Control.h"
#include "ui/cinematic_dialog/cinematic_dialog_text.h"
#include "ui/cinematic_dialog/cinematic_rows.h"

namespace tal {

class game_controls;
struct sound_engine;

class CinematicDialog : public Ostrel::Ui::Control {
public:
    enum outer_state { opening, playing, closing };
    enum inner_state { portraits_out, portraits_in, typing, waiting };

    struct portrait_side {
        int index = -1;
        Ostrel::Reference<Ostrel::Image> image;
        // The expression fading out under the new one.
        Ostrel::Reference<Ostrel::Image> previous;
        // 1 fully shown, 0 fully hidden.
        Ostrel::ApproachValue slide;
        std::string speaker;
    };

    // The rows of the prefix (fatal when it has none), in layer 0 of the scene.
    CinematicDialog(Ostrel::Ui::Scene& scene, const char* prefix, const boost::shared_ptr<game_controls>& controls,
                    const boost::shared_ptr<sound_engine>& sound);
    ~CinematicDialog() override;

    bool HitTest(const Ostrel::Matrix<1, 2, float>&) override { return false; }

    // The voice and the slide sounds.
    void stop_sounds();

    outer_state outer() const { return m_outer; }
    inner_state inner() const { return m_inner; }
    std::size_t row_index() const { return m_row; }
    std::size_t page_index() const { return m_page; }
    const portrait_side& side(int which) const { return m_sides[std::size_t(which)]; }
    const Ostrel::ApproachValue& bar() const { return m_bar; }
    const Ostrel::Reference<Ostrel::Image>& background() const { return m_background; }
    const CinematicDialogText& text() const { return *m_text; }

private:
    static void step(void* self);
    static void draw(void* self);

    void step_inner(const cinematic_row& row);
    void portraits_leave(const cinematic_row& row);
    void portraits_enter(const cinematic_row& row);
    void next_page(const cinematic_row& row);
    void set_inner(inner_state state);
    void play_interface(const char* wave);
    void place_bar_and_text();

    boost::shared_ptr<game_controls> m_controls;
    boost::shared_ptr<sound_engine> m_sound;
    std::string m_voice;
    Ostrel::SoundHandle m_voice_handle = 0;
    Ostrel::SoundHandle m_interface_handle = 0;
    Ostrel::Process m_process;
    std::vector<cinematic_row> m_rows;
    outer_state m_outer = opening;
    int m_outer_frames = 0;
    std::size_t m_row = 0;
    std::size_t m_page = 0;
    inner_state m_inner = portraits_out;
    int m_inner_frames = 0;
    Ostrel::Reference<Ostrel::Image> m_bar_image;
    CinematicDialogText* m_text;
    Ostrel::Reference<Ostrel::Image> m_background;
    std::array<portrait_side, 2> m_sides;
    Ostrel::ApproachValue m_bar{1.0f, 0.0f, 0.0f};
    float m_bar_y = 0.0f;
};

}  // namespace tal
