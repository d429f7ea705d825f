// The pause menu's options page: the volumes, the window mode and the controls in a framed box
// over the paused level. It stays open until "OK" or back, so the controls screen and the window
// switch come back to it.

#include "ui/volume_settings/volume_settings.h"

namespace tal {

namespace {

constexpr const char* frame_image = "messageBox.image";

// The neighbours are again up, down, left and right. The window mode button lies on the left path
// only: down from effects minus reaches it, while down from effects plus goes straight to "OK",
// whose way up leads back to effects plus.
void link(dialog& box)
{
    dialog_link(box, music_minus_id, music_minus_id, effects_minus_id, music_minus_id, music_plus_id);
    dialog_link(box, music_plus_id, music_plus_id, effects_plus_id, music_minus_id, music_plus_id);
    dialog_link(box, effects_minus_id, music_minus_id, window_mode_id, effects_minus_id, effects_plus_id);
    dialog_link(box, effects_plus_id, music_plus_id, dialog_back_id, effects_minus_id, effects_plus_id);
    dialog_link(box, window_mode_id, effects_minus_id, controls_id, window_mode_id, window_mode_id);
    dialog_link(box, controls_id, window_mode_id, controls_id, controls_id, dialog_back_id);
    dialog_link(box, dialog_back_id, effects_plus_id, dialog_back_id, controls_id, dialog_back_id);
}

}  // namespace

// One dialog serves every pass of the loop: dialog_run returns at each choice, and the next pass
// runs the same box again. The last argument is ignored, so the focus starts on the music's minus
// button.
int run_in_game_options(game_controls& controls, sound_engine& sound, const localization& texts,
                        Ostrel::Ui::Scene& scene, int)
{
    const boost::shared_ptr<dialog> box = make_dialog(scene, &scene.Layer(0)->Root());
    add_image(*box, Ostrel::Image::GetByName(frame_image), Ostrel::Ui::IdentityXfm2())->SetEnabled(false);
    add_option_text(*box, texts, "select_options", small_font, 1000, 0.0f, 160.0f);
    volume_row music = add_volume_row(*box, texts, music_volume_row, 100.0f, 55.0f);
    volume_row effects = add_volume_row(*box, texts, effects_volume_row, 5.0f, -40.0f);
    window_mode_button window_mode(*box, texts, 0.0f, -105.0f);
    add_option_button(*box, texts, "controls", controls_id, 1000, -150.0f, -180.0f);
    add_option_button(*box, texts, "OK", dialog_back_id, 100, 150.0f, -180.0f);
    link(*box);
    dialog_set_focus(*box, music_minus_id);
    // The tick holds the window mode button by reference, so the button must outlive the loop that
    // runs the tick.
    const dialog_tick tick = [&window_mode](dialog&, int) { window_mode.update(); };
    for (;;) {
        const int chosen = dialog_run(*box, controls, sound, tick);
        // The volume rows get the first look at the choice; true means it has been dealt with, and
        // only the rest reaches the switch.
        if (choose_setting(chosen, music, effects, sound))
            continue;
        switch (chosen) {
        case controls_id:
            // The controls screen runs its own loop on the same scene while this box still exists,
            // and its result is not used.
            run_controls_screen(controls, sound, texts, scene, 0);
            break;
        case dialog_back_id:
            // This is the loop's only return, so both rows are stored here before the page is
            // left.
            store_volume(music);
            store_volume(effects);
            return dialog_back_id;
        default:
            break;
        }
    }
}

}  // namespace tal
