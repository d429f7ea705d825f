// The UI mode: a scratch screen of the game's menus on the demo data's panel and buttons, built
// with the dialog control and run in its modal loop. The pad, the arrow keys and W, A, S, D move
// the focus, which the corner brackets frame; moving the mouse switches to the mouse, and the
// brackets leave; a click, Enter, Space or the pad's A chooses, and the choice is printed.
// "Credits" is disabled. "Quit" asks with a yes/no message box over the screen: "yes" fades out
// and ends, "no" (or back) returns to the screen.

#include <array>
#include <cstdio>
#include <string>

#include "Modes.h"
#include "Ui/Font/Font.h"
#include "Ui/TextLayout/TextLayout.h"
#include "Ui/Transition/Transition.h"
#include "services/controls/game_controls.h"
#include "services/localization/localization.h"
#include "services/sound/sound_engine.h"
#include "ui/frame_hooks/frame_hooks.h"
#include "ui_control/ui_control.h"

namespace viewer {

namespace {

namespace Ui = Ostrel::Ui;

struct Entry {
    const char* name;
    bool enabled;
};
constexpr std::array<Entry, 4> kEntries = {{{"Play", true}, {"Options", true}, {"Credits", false}, {"Quit", true}}};
constexpr int kQuit = 3;
constexpr float kButtonSpacing = 64.0f;
constexpr float kTopButton = 96.0f;
constexpr int kSlideDelayPerButton = 6;

Ostrel::TextLayout Caption(const char* text)
{
    Ostrel::TextLayout caption;
    Ostrel::LayoutText(text, Ostrel::kNoLimit, Ostrel::kNoLimit,
                       Ostrel::Font::CreateByName("DedorivIvodor_BTN_Wide_Small.font"), 0, -1,
                       Ostrel::Format::kAlignCentre, 0, caption);
    return caption;
}

// The panel and a column of buttons, ids 0 down to 3, each linked to the one above and below.
boost::shared_ptr<tal::dialog> MakeScreen(Ui::Scene& scene)
{
    boost::shared_ptr<tal::dialog> screen = tal::make_dialog(scene, &scene.Layer(0)->Root());
    tal::add_image(*screen, Ostrel::Image::GetByName("panel.image"), Ui::IdentityXfm2());
    for (int id = 0; id < int(kEntries.size()); ++id) {
        const boost::shared_ptr<tal::button_control> button = tal::add_button(
            *screen, Ostrel::Image::GetByName("button_normal.image"),
            Ostrel::Image::GetByName("button_highlighted.image"), Ostrel::Image::GetByName("button_disabled.image"));
        button->SetText(Caption(kEntries[std::size_t(id)].name));
        button->SetId(id);
        button->SetEnabled(kEntries[std::size_t(id)].enabled);
        button->SetPosition(0.0f, kTopButton - float(id) * kButtonSpacing);
        button->SlideFrom({-600.0f, 0.0f}, id * kSlideDelayPerButton);
        const int last = int(kEntries.size()) - 1;
        tal::dialog_link(*screen, id, id > 0 ? id - 1 : id, id < last ? id + 1 : id, id, id);
    }
    tal::dialog_set_focus(*screen, 0);
    return screen;
}

}  // namespace

void ShowUi()
{
    OpenWindow("UI viewer");
    const boost::shared_ptr<tal::game_controls> controls = tal::make_game_controls();
    const boost::shared_ptr<tal::sound_engine> sound = tal::make_sound_engine();
    const boost::shared_ptr<tal::localization> texts = tal::make_localization();
    Ui::Scene scene;
    const boost::shared_ptr<tal::dialog> screen = MakeScreen(scene);
    g_started = true;
    tal::ui_frame_hooks().draw_scene = [](Ui::Scene& drawn) {
        drawn.Draw();
        DrawStatusLine("UI: pad, arrows or mouse move; Enter, click or A chooses");
    };
    Ostrel::Transition::SetColor(0x000000);
    Ostrel::Transition::Set(0.0f, 1.0f);
    for (;;) {
        const int chosen = tal::dialog_run(*screen, *controls, *sound);
        std::printf("chose \"%s\"\n", kEntries[std::size_t(chosen)].name);
        std::fflush(stdout);
        if (chosen == kQuit &&
            tal::message_box_ask(*controls, *sound, *texts, scene, tal::localize(texts.get(), "are_you_sure"), 2)) {
            std::printf("quit\n");
            std::fflush(stdout);
            Ui::RunUntilClosed(scene);
            return;
        }
        tal::dialog_reset(*screen);
    }
}

}  // namespace viewer
