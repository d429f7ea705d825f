// The front end's options: the two volumes, the window mode, and the way to the controls screen
// and the credits, after either of which the screen closes.

#include "services/localization/localization.h"
#include "ui/frame_hooks/frame_hooks.h"
#include "ui/screen_frame/screen_frame.h"
#include "ui/volume_settings/volume_settings.h"

namespace tal {

namespace {

constexpr int credits_id = 3;

// The neighbours are given as up, down, left, right, and a control that names itself keeps the
// focus there. Going down leads through the two volume rows, credits, window mode and controls;
// from either effects button it reaches credits, while up from credits goes to the minus button.
void link(dialog& box)
{
    dialog_link(box, music_minus_id, music_minus_id, effects_minus_id, music_minus_id, music_plus_id);
    dialog_link(box, music_plus_id, music_plus_id, effects_plus_id, music_minus_id, music_plus_id);
    dialog_link(box, effects_minus_id, music_minus_id, credits_id, effects_minus_id, effects_plus_id);
    dialog_link(box, effects_plus_id, music_plus_id, credits_id, effects_minus_id, effects_plus_id);
    dialog_link(box, credits_id, effects_minus_id, window_mode_id, credits_id, credits_id);
    dialog_link(box, window_mode_id, credits_id, controls_id, window_mode_id, window_mode_id);
    dialog_link(box, controls_id, window_mode_id, controls_id, controls_id, controls_id);
}

}  // namespace

// Each way out returns dialog_back_id, so the caller can't tell from the result which one was
// taken.
int run_options(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene, int)
{
    const boost::shared_ptr<BkgUiModel> background = make_menu_background(scene);
    const boost::shared_ptr<dialog> box = make_screen_dialog(scene);
    const screen_fonts fonts = open_screen_fonts();
    add_frame_image(*box);
    add_option_text(*box, texts, "select_options", small_font, 1000, 0.0f, 310.0f);
    volume_row music = add_volume_row(*box, texts, music_volume_row, 210.0f, 160.0f);
    // The effects row repeats the music row 110 units lower, and the three buttons below follow 80
    // apart, at -40, -120 and -200.
    volume_row effects = add_volume_row(*box, texts, effects_volume_row, 100.0f, 50.0f);
    add_option_button(*box, texts, "credits", credits_id, 1000, 0.0f, -40.0f);
    window_mode_button window_mode(*box, texts, 0.0f, -120.0f);
    add_option_button(*box, texts, "controls", controls_id, 1000, 0.0f, -200.0f);
    add_back_button(*box, texts, fonts.xxs);
    // Both prompts are placed by the confirm prompt's width.
    const unsigned prompt_width = confirm_prompt_image()->GetWidth();
    const boost::shared_ptr<image_control> back_prompt = add_back_prompt(*box, prompt_width);
    const boost::shared_ptr<image_control> confirm_prompt = add_confirm_prompt(*box, prompt_width);
    add_select_hint(*box, texts, fonts.xxs);
    link(*box);
    dialog_set_focus(*box, music_minus_id);
    // Holds the prompts and the window mode button by reference, which works because the dialog
    // runs only inside this function, while they exist.
    const dialog_tick tick = [&](dialog&, int) {
        refresh_prompts(back_prompt, confirm_prompt);
        window_mode.update();
    };
    for (;;) {
        const int chosen = dialog_run(*box, controls, sound, tick);
        // A choice that choose_setting accepts changes a setting and leaves the screen open, so
        // the dialog is simply run again.
        if (choose_setting(chosen, music, effects, sound))
            continue;
        switch (chosen) {
        case controls_id:
            run_controls_screen(controls, sound, texts, scene, 0);
            return dialog_back_id;
        case credits_id:
            // No cursor over the credits.
            ui_show_game_cursor(false);
            run_credits_screen(controls);
            return dialog_back_id;
        // Both ids leave in the same way, with the two volumes stored first.
        case dialog_confirm_focus_id:
        case dialog_back_id:
            store_volume(music);
            store_volume(effects);
            return dialog_back_id;
        // An id with no case of its own goes round the loop and runs the dialog again.
        default:
            break;
        }
    }
}

}  // namespace tal
