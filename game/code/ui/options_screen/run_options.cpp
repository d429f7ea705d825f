// The front end's options: the two volumes, the window mode, and the way to the controls screen
// and the credits, after either of which the screen closes.

#include "services/localization/localization.h"
#include "ui/frame_hooks/frame_hooks.h"
#include "ui/volume_settings/volume_settings.h"

namespace tal {

namespace {

constexpr int credits_id = 3;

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

Ostrel::Ui::Xfm2 at(float x, float y)
{
    Ostrel::Ui::Xfm2 place = Ostrel::Ui::IdentityXfm2();
    place.t = {x, y};
    return place;
}

// The back and confirm prompts at the screen's bottom corners, in the form of the input in use.
class prompts {
public:
    explicit prompts(dialog& box)
        : m_pad_back(Ostrel::Image::GetByName("button_b_prev.image")),
          m_key_back(Ostrel::Image::GetByName("button_escape.image")),
          m_pad_confirm(Ostrel::Image::GetByName("button_a_next.image")),
          m_key_confirm(Ostrel::Image::GetByName("button_enter.image"))
    {
        // Both are placed by the confirm prompt's width.
        const float half = float(int(m_pad_confirm->GetWidth()) / 2);
        m_back = add_image(box, m_pad_back, at(half - 425.0f, -305.0f));
        m_back->SetEnabled(false);
        m_confirm = add_image(box, m_pad_confirm, at(425.0f - half, -305.0f));
        m_confirm->SetEnabled(false);
        update();
    }

    void update()
    {
        const bool pad = use_pad_prompts();
        m_back->SetImage(pad ? m_pad_back : m_key_back);
        m_confirm->SetImage(pad ? m_pad_confirm : m_key_confirm);
        ui_show_game_cursor(!pad);
    }

private:
    Ostrel::Reference<Ostrel::Image> m_pad_back, m_key_back, m_pad_confirm, m_key_confirm;
    boost::shared_ptr<image_control> m_back, m_confirm;
};

}  // namespace

int run_options(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene, int)
{
    const boost::shared_ptr<dialog> box = make_dialog(scene, &scene.Layer(0)->Root());
    add_image(*box, Ostrel::Image::GetByName("screenFrame.image"), Ostrel::Ui::IdentityXfm2())->SetEnabled(false);
    add_option_text(*box, texts, "select_options", small_font, 1000, 0.0f, 310.0f);
    volume_row music = add_volume_row(*box, texts, music_volume_row, 210.0f, 160.0f);
    volume_row effects = add_volume_row(*box, texts, effects_volume_row, 100.0f, 50.0f);
    add_option_button(*box, texts, "credits", credits_id, 1000, 0.0f, -40.0f);
    window_mode_button window_mode(*box, texts, 0.0f, -120.0f);
    add_option_button(*box, texts, "controls", controls_id, 1000, 0.0f, -200.0f);
    const boost::shared_ptr<button_control> back =
        add_button(*box, Ostrel::Image::GetByName("navArrow_left.image"), {}, {});
    back->SetId(dialog_back_id);
    back->SetPosition(-510.0f, -305.0f);
    {
        const Ostrel::Reference<Ostrel::Font> font = Ostrel::Font::CreateByName(xxs_font);
        Ostrel::TextLayout caption;
        Ostrel::LayoutText(localize(&texts, "back_lbl"), Ostrel::kNoLimit, Ostrel::kNoLimit, font,
                           font->FindGlyph('*', 0), 100, Ostrel::Format::kAlignCentre, 0, caption);
        back->SetText(caption);
    }
    prompts shown(*box);
    add_option_text(*box, texts, "select", xxs_font, 750, 480.0f, -305.0f);
    link(*box);
    dialog_set_focus(*box, music_minus_id);
    const dialog_tick tick = [&](dialog&, int) {
        shown.update();
        window_mode.update();
    };
    for (;;) {
        switch (dialog_run(*box, controls, sound, tick)) {
        case music_plus_id:
            press_volume(music, 1, sound);
            break;
        case music_minus_id:
            press_volume(music, -1, sound);
            break;
        case effects_plus_id:
            press_volume(effects, 1, sound);
            break;
        case effects_minus_id:
            press_volume(effects, -1, sound);
            break;
        case window_mode_id:
            window_mode_button::toggle();
            break;
        case controls_id:
            run_controls_screen(controls, sound, texts, scene, 0);
            return dialog_back_id;
        case credits_id:
            // No cursor over the credits.
            ui_show_game_cursor(false);
            run_credits_screen(controls);
            return dialog_back_id;
        case dialog_confirm_focus_id:
        case dialog_back_id:
            store_volume(music);
            store_volume(effects);
            return dialog_back_id;
        default:
            break;
        }
    }
}

}  // namespace tal
