// The first interactive screen: the logo and two characters over the planet, a start button and
// an exit button that asks before the game ends.

#include "services/localization/localization.h"
#include "ui/screen_frame/screen_frame.h"
#include "ui_control/ui_control.h"

namespace tal {

namespace {

constexpr int screen_width = 1280;
constexpr int screen_height = 720;

struct picture {
    Ostrel::Reference<Ostrel::Image> image;
    int width;
    int height;
};

picture open_picture(const char* name)
{
    Ostrel::Reference<Ostrel::Image> image = Ostrel::Image::GetByName(name);
    const int width = int(image->GetWidth());
    const int height = int(image->GetHeight());
    return {std::move(image), width, height};
}

// Pictures are placed by their centres; the halves are whole pixels, rounded toward zero.
Ostrel::Ui::Xfm2 placed(int x, int y)
{
    Ostrel::Ui::Xfm2 transform = Ostrel::Ui::IdentityXfm2();
    transform.t = {float(x), float(y)};
    return transform;
}

// The layout of the screen, in drawing order; the start button keeps the focus.
struct title_layout {
    boost::shared_ptr<BkgUiModel> background;
    boost::shared_ptr<dialog> box;
    boost::shared_ptr<image_control> back_prompt;
};

title_layout build(Ostrel::Ui::Scene& scene, const localization& texts)
{
    const screen_fonts fonts = open_screen_fonts();
    title_layout screen;
    screen.background = make_menu_background(scene);
    screen.box = make_screen_dialog(scene);
    dialog& box = *screen.box;

    // The characters stand in the bottom corners: the first on the right, the second on the left.
    const picture first = open_picture("titleCharacter_1.image");
    add_image(box, first.image, placed((screen_width - first.width) / 2, (first.height - screen_height) / 2));
    const picture second = open_picture("titleCharacter_2.image");
    add_image(box, second.image, placed((second.width - screen_width) / 2, (second.height - screen_height) / 2));
    add_frame_image(box);
    const picture logo = open_picture("gameLogo.image");
    add_image(box, logo.image, placed(0, (screen_height - logo.height) / 2));

    const picture start = open_picture("BTN_Start_Up.image");
    const boost::shared_ptr<button_control> start_button = add_button(box, start.image, start.image, {});
    start_button->SetId(dialog_confirm_focus_id);
    // The start caption draws nothing for characters the font lacks.
    const screen_font caption_font{fonts.small.font, 0};
    start_button->SetText(lay_out_centred(localize(&texts, "click_go_to_start"), caption_font, 100));
    start_button->SetPosition(0.0f, float((start.height - screen_height) / 2));

    add_back_button(box, texts, fonts.xxs, "exit");
    screen.back_prompt = add_back_prompt(box, back_prompt_image()->GetWidth());
    dialog_link(box, dialog_confirm_focus_id, dialog_confirm_focus_id, dialog_confirm_focus_id, dialog_confirm_focus_id,
                dialog_confirm_focus_id);
    dialog_set_focus(box, dialog_confirm_focus_id);
    return screen;
}

}  // namespace

int run_start_screen(game_controls& controls, sound_engine& sound, Ostrel::Ui::Scene& scene, const localization& texts)
{
    const title_layout screen = build(scene, texts);
    const dialog_tick tick = back_prompt_tick(screen.back_prompt);
    for (;;) {
        const int chosen = dialog_run(*screen.box, controls, sound, tick);
        if (chosen == dialog_confirm_focus_id)
            return chosen;
        if (chosen != dialog_back_id)
            continue;
        if (message_box_ask(controls, sound, texts, scene, localize(&texts, "exit_game"), 2))
            return dialog_back_id;
        dialog_set_focus(*screen.box, dialog_confirm_focus_id);
    }
}

}  // namespace tal
