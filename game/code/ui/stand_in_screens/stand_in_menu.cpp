/*
 * Runs a simple modal menu: a panel, a title and a button for each choice, worked by keys, pad or
 * mouse. The controls are built on entry and live until the function returns, while the loop draws
 * a frame, ends it and then reads the input. The focus is a plain index into the choices, and the
 * result is the value stored with the chosen one, or the menu's back value.
 */
#include "ui/stand_in_screens/stand_in_menu.h"

#include <algorithm>

#include "Gfx/Image/Image.h"
#include "Ui/Control/Button.h"
#include "Ui/Control/StaticImage.h"
#include "Ui/Font/Font.h"
#include "Ui/TextLayout/TextLayout.h"
#include "services/controls/game_controls.h"
#include "services/sound/sound_engine.h"
#include "ui/frame_hooks/frame_hooks.h"

namespace tal {

namespace {

namespace Ui = Ostrel::Ui;

constexpr const char* font_name = "DedorivIvodor_BTN_Wide_Small.font";
constexpr float title_y = 150.0f;
constexpr float first_button_y = 70.0f;

Ostrel::TextLayout centred_text(const std::string& text, const Ostrel::Reference<Ostrel::Font>& font, int width)
{
    Ostrel::TextLayout layout;
    Ostrel::LayoutText(text.c_str(), Ostrel::kNoLimit, Ostrel::kNoLimit, font, 0, width, Ostrel::Format::kAlignCentre,
                       0, layout);
    return layout;
}

Ui::Xfm2 placed(float x, float y, float scale)
{
    Ui::Xfm2 transform = Ui::IdentityXfm2();
    // The same scale both ways; the panel replaces its vertical one afterwards.
    transform.basis.m[0][0] = transform.basis.m[1][1] = scale;
    transform.t = {x, y};
    return transform;
}

// The menu's controls in the scene, queued for deletion when the menu ends.
class menu_controls {
public:
    menu_controls(Ui::Scene& scene, const stand_in_menu& menu)
    {
        const Ostrel::Reference<Ostrel::Font> font = Ostrel::Font::CreateByName(font_name);
        Ui::Visible& root = scene.Layer(0)->Root();
        const std::size_t count = menu.choices.size();
        // Long lists go in two columns of smaller buttons, so that they fit a small window.
        const std::size_t columns = count > 6 ? 2 : 1;
        // Rounds up, so that an odd choice still gets a row: seven choices in two columns need
        // four rows, four on the left and three on the right.
        const std::size_t rows = (count + columns - 1) / columns;
        const float scale = columns == 2 ? 0.75f : 1.0f;
        const float spacing = 64.0f * scale;
        // The panel reaches from above the title to below the last button.
        const float top = title_y + 70.0f;
        const float bottom = first_button_y - spacing * float(rows) - 10.0f;
        Ui::Xfm2 panel = placed(0.0f, (top + bottom) / 2.0f, 1.6f);
        // Only the height follows the number of rows. Three choices give a top of 220 and a bottom
        // of -132, so the centre is at 44 and the vertical scale is 352 / 320 = 1.1.
        panel.basis.m[1][1] = (top - bottom) / 320.0f;
        m_panel = new Ui::StaticImage(scene, &root, Ostrel::Image::GetByName("panel.image"), panel);
        // A button without pictures serves as the title. It stays out of m_buttons, so it can be
        // neither highlighted nor clicked.
        m_title = new Ui::Button(scene, &root, {}, {}, {});
        m_title->SetText(centred_text(menu.title, font, 760));
        m_title->SetPosition(0.0f, title_y);
        for (std::size_t i = 0; i < count; ++i) {
            auto* button = new Ui::Button(scene, &root, Ostrel::Image::GetByName("button_normal.image"),
                                          Ostrel::Image::GetByName("button_highlighted.image"),
                                          Ostrel::Image::GetByName("button_disabled.image"));
            button->SetText(centred_text(menu.choices[i].label, font, -1));
            // Fills the left column first, then the right. Of seven choices, number 5 is past the
            // four rows: it goes right, into row 5 % 4 = 1, at y = 70 - 48 = 22.
            const float x = columns == 2 ? (i < rows ? -130.0f : 130.0f) : 0.0f;
            button->SetTransform(placed(x, first_button_y - spacing * float(i % rows), scale));
            button->SlideFrom({0.0f, -40.0f}, int(i) * 2);
            m_buttons.push_back(button);
        }
    }

    ~menu_controls()
    {
        m_panel->DeleteLater();
        m_title->DeleteLater();
        for (Ui::Button* button : m_buttons)
            button->DeleteLater();
    }

    // A copy would hold the same raw pointers and queue the same controls for deletion a second
    // time.
    menu_controls(const menu_controls&) = delete;
    menu_controls& operator=(const menu_controls&) = delete;

    int count() const { return int(m_buttons.size()); }

    // Sets every button, so the one highlighted before needn't be known. The index must be that of
    // an existing button.
    void highlight(int index)
    {
        for (int i = 0; i < count(); ++i)
            m_buttons[std::size_t(i)]->SetHighlighted(i == index);
        m_buttons[std::size_t(index)]->Pulse(0.12f);
    }

    // The index of the first button under the point, or -1 when there is none.
    int button_at(const Ostrel::Input::Position& point) const
    {
        for (int i = 0; i < count(); ++i)
            if (m_buttons[std::size_t(i)]->HitTest({point.x, point.y}))
                return i;
        return -1;
    }

private:
    Ui::StaticImage* m_panel;
    Ui::Button* m_title;
    std::vector<Ui::Button*> m_buttons;
};

void draw(Ui::Scene& scene)
{
    scene.Update();
    ui_draw_scene(scene);
}

// The frame in which the choice was made ends before the menu returns, so that what runs next (a
// dialog, which reads input before its frame ends) reads the input of the next frame, not the
// press that chose.
void finish_frame(Ui::Scene& scene)
{
    draw(scene);
    ui_advance_frame();
}

}  // namespace

// The sound engine may be null, which makes the menu silent. Without choices only back can end the
// loop, so an empty menu must have its back value set.
int run_stand_in_menu(game_controls* controls, sound_engine* sound, Ui::Scene& scene, const stand_in_menu& menu)
{
    menu_controls shown(scene, menu);
    const int count = shown.count();
    // A start focus out of range goes to the nearest end: 9 of four choices becomes 3. The count
    // is tested first because clamp needs its upper bound not to be below its lower.
    int focus = count > 0 ? std::clamp(menu.focus, 0, count - 1) : -1;
    if (focus >= 0)
        shown.highlight(focus);
    // Taken before the loop, so that a mouse already resting on a button doesn't take the focus
    // until it moves.
    Ostrel::Input::Position last_mouse = mouse_position(controls);
    for (;;) {
        draw(scene);
        ui_advance_frame();
        if (menu.back && menu_back(controls)) {
            if (sound != nullptr)
                play_menu_select(sound);
            finish_frame(scene);
            return *menu.back;
        }
        // Nothing to focus or choose, and the steps below would divide by a count of zero.
        if (count == 0)
            continue;
        const Ostrel::Input::Position mouse = mouse_position(controls);
        const int under = shown.button_at(mouse);
        // The mouse takes the focus only when it moves; otherwise a resting pointer would undo
        // each step made with the keys.
        const bool moved = mouse.x != last_mouse.x || mouse.y != last_mouse.y;
        last_mouse = mouse;
        int next = focus;
        // Both directions wrap. Adding the count before taking one away keeps the value from going
        // negative: up from 0 of four gives 3 % 4 = 3.
        if (menu_down(controls))
            next = (focus + 1) % count;
        else if (menu_up(controls))
            next = (focus + count - 1) % count;
        else if (moved && under >= 0)
            next = under;
        // With a single choice a step wraps onto itself, so there is no move sound.
        if (next != focus) {
            focus = next;
            shown.highlight(focus);
            if (sound != nullptr)
                play_menu_move(sound);
        }
        // A click counts only on a button, and then chooses that button even if the focus is
        // elsewhere. Confirm takes the focused choice wherever the pointer is, also when both come
        // in the same frame.
        if (menu_confirm(controls) || (mouse_left_button(controls) && under >= 0)) {
            if (under >= 0 && !menu_confirm(controls))
                focus = under;
            if (sound != nullptr)
                play_menu_select(sound);
            finish_frame(scene);
            return menu.choices[std::size_t(focus)].result;
        }
    }
}

}  // namespace tal
