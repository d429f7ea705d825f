// The UI mode: a small menu of the demo data's buttons on its panel, built from the toolkit's
// controls in a scene. It fades in while the buttons slide in one after the other; the mouse
// highlights the button under it, the arrow keys and the pad's direction buttons move the
// highlight, and the highlighted button pulses now and then. A click, Enter or the pad's A
// chooses the highlighted button: it pulses and its name is printed; "Quit" fades out and ends.

#include <array>
#include <cstdio>
#include <string>

#include "Gx/Frame/AdvanceFrame.h"
#include "Modes.h"
#include "Ui/Control/Button.h"
#include "Ui/Control/StaticImage.h"
#include "Ui/TextLayout/TextLayout.h"
#include "Ui/Transition/Transition.h"
#include "Win/Input/KeyboardMouse.h"
#include "Win/Input/Pad.h"
#include "user32/keys.h"
#include "xinput/xinput.h"

namespace viewer {

namespace {

namespace Ui = Ostrel::Ui;

struct Entry {
    const char* name;
    bool enabled;
};
constexpr std::array<Entry, 4> kEntries = {{{"Play", true}, {"Options", true}, {"Credits", false}, {"Quit", true}}};
constexpr float kButtonSpacing = 64.0f;
constexpr float kTopButton = 96.0f;
constexpr int kSlideDelayPerButton = 6;
constexpr unsigned kFramesBetweenPulses = 45;

class Menu {
public:
    explicit Menu(Ui::Scene& scene)
    {
        const Ostrel::Reference<Ostrel::Font> font = Ostrel::Font::CreateByName("DedorivIvodor_BTN_Wide_Small.font");
        Ui::Visible& root = scene.Layer(0)->Root();
        new Ui::StaticImage(scene, &root, Ostrel::Image::GetByName("panel.image"), Ui::IdentityXfm2());
        for (std::size_t i = 0; i < kEntries.size(); ++i) {
            auto* button = new Ui::Button(scene, &root, Ostrel::Image::GetByName("button_normal.image"),
                                          Ostrel::Image::GetByName("button_highlighted.image"),
                                          Ostrel::Image::GetByName("button_disabled.image"));
            Ostrel::TextLayout caption;
            Ostrel::LayoutText(kEntries[i].name, Ostrel::kNoLimit, Ostrel::kNoLimit, font, 0, -1,
                               Ostrel::Format::kAlignCentre, 0, caption);
            button->SetText(caption);
            button->SetId(int(i));
            button->SetEnabled(kEntries[i].enabled);
            button->SetPosition(0.0f, kTopButton - float(i) * kButtonSpacing);
            button->SlideFrom({-600.0f, 0.0f}, int(i) * kSlideDelayPerButton);
            m_buttons[i] = button;
        }
        Highlight(0);
    }

    // Returns the entry chosen this frame, or -1.
    int Step(unsigned frame)
    {
        const Ostrel::Input::Position& mouse = Ostrel::Input::MousePosition();
        const bool moved = mouse.x != m_lastMouse.x || mouse.y != m_lastMouse.y;
        m_lastMouse = mouse;
        const int under = ButtonAt(mouse.x, mouse.y);
        if (moved && under >= 0)
            Highlight(under);
        const std::uint32_t pad = Ostrel::Input::PadPressed(0);
        if (Ostrel::Input::KeyPressed(VK_DOWN) || (pad & XINPUT_GAMEPAD_DPAD_DOWN))
            Move(1);
        if (Ostrel::Input::KeyPressed(VK_UP) || (pad & XINPUT_GAMEPAD_DPAD_UP))
            Move(-1);
        if (frame % kFramesBetweenPulses == 0)
            m_buttons[std::size_t(m_highlighted)]->Pulse(0.08f);
        const bool clicked = (Ostrel::Input::MousePressed() & 1) != 0 && under >= 0;
        if (clicked || Ostrel::Input::KeyPressed(VK_RETURN) || (pad & XINPUT_GAMEPAD_A)) {
            m_buttons[std::size_t(m_highlighted)]->Pulse(0.25f);
            return m_highlighted;
        }
        return -1;
    }

private:
    int ButtonAt(float x, float y) const
    {
        for (std::size_t i = 0; i < m_buttons.size(); ++i)
            if (m_buttons[i]->IsEnabled() && m_buttons[i]->HitTest({x, y}))
                return int(i);
        return -1;
    }

    void Highlight(int index)
    {
        if (index == m_highlighted)
            return;
        if (m_highlighted >= 0)
            m_buttons[std::size_t(m_highlighted)]->SetHighlighted(false);
        m_highlighted = index;
        m_buttons[std::size_t(index)]->SetHighlighted(true);
        m_buttons[std::size_t(index)]->Pulse(0.12f);
    }

    // To the next enabled button that way, wrapping round.
    void Move(int step)
    {
        const int count = int(m_buttons.size());
        int index = m_highlighted;
        do
            index = (index + step + count) % count;
        while (!m_buttons[std::size_t(index)]->IsEnabled());
        Highlight(index);
    }

    std::array<Ui::Button*, kEntries.size()> m_buttons = {};
    int m_highlighted = -1;
    Ostrel::Input::Position m_lastMouse = {0.0f, 0.0f};
};

}  // namespace

void ShowUi()
{
    OpenWindow("UI viewer");
    Ui::Scene scene;
    Menu menu(scene);
    g_started = true;
    Ostrel::Transition::SetColor(0x000000);
    Ostrel::Transition::Set(0.0f, 1.0f);
    for (unsigned frame = 1;; ++frame) {
        const int chosen = menu.Step(frame);
        if (chosen >= 0) {
            std::printf("chose \"%s\"\n", kEntries[std::size_t(chosen)].name);
            std::fflush(stdout);
        }
        if (chosen == int(kEntries.size()) - 1) {
            Ui::RunUntilClosed(scene);
            return;
        }
        scene.Update();
        scene.Draw();
        DrawStatusLine("UI: mouse, arrows or pad; Enter, click or A chooses");
        Ostrel::AdvanceFrame();
    }
}

}  // namespace viewer
