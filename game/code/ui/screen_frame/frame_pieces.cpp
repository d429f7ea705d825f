/*
 * Makes the pieces that the front-end screens have in common and puts them at fixed places in the
 * UI space. The prompt pictures are picked by the input in use at the moment of the call, and the
 * same two functions serve both for creating the prompts and for refreshing them later.
 */
#include "services/localization/localization.h"
#include "ui/input_mode/input_mode.h"
#include "ui/screen_frame/screen_frame.h"

namespace tal {

namespace {

constexpr const char* background_model = "3d_Menu_Planet.model";
constexpr Ostrel::Matrix<1, 3, float> model_position = {0.0f, 1.0f, 15.0f};
constexpr Ostrel::Matrix<1, 3, float> camera_position = {0.0f, 0.0f, -10.0f};

// Shared by the back button, the select hint and both prompts, which keeps them in line, 55 units
// above the bottom edge at -360.
constexpr float bottom_row_y = -305.0f;
// How far each prompt's outer edge lies from the centre line, to the left for back and to the
// right for confirm.
constexpr float prompt_inner_edge = 425.0f;

Ostrel::Ui::Xfm2 placed(float x, float y)
{
    Ostrel::Ui::Xfm2 transform = Ostrel::Ui::IdentityXfm2();
    transform.t = {x, y};
    return transform;
}

// Halves in whole pixels, so an odd width loses its half: 61 gives 30.
float half_width(unsigned width)
{
    return float(width / 2);
}

}  // namespace

boost::shared_ptr<BkgUiModel> make_menu_background(Ostrel::Ui::Scene& scene)
{
    return make_bkg_ui_model(background_model, scene, scene.Layer(0)->Root(), model_position, camera_position);
}

boost::shared_ptr<dialog> make_screen_dialog(Ostrel::Ui::Scene& scene)
{
    return make_dialog(scene, &scene.Layer(0)->Root());
}

void add_frame_image(dialog& box)
{
    add_image(box, Ostrel::Image::GetByName("screenFrame.image"), placed(0.0f, 0.0f));
}

void add_title_label(dialog& box, const localization& texts, const screen_font& small, const char* key, int width)
{
    add_free_text(box, lay_out_centred(localize(&texts, key), small, width), 0.0f, 310.0f);
}

boost::shared_ptr<button_control> add_back_button(dialog& box, const localization& texts, const screen_font& xxs,
                                                  const char* caption_key)
{
    boost::shared_ptr<button_control> back = add_button(box, Ostrel::Image::GetByName("navArrow_left.image"), {}, {});
    back->SetId(dialog_back_id);
    back->SetText(lay_out_centred(localize(&texts, caption_key), xxs, 100));
    back->SetPosition(-510.0f, bottom_row_y);
    dialog_link(box, dialog_back_id, dialog_back_id, dialog_back_id, dialog_back_id, dialog_back_id);
    return back;
}

void add_select_hint(dialog& box, const localization& texts, const screen_font& xxs)
{
    add_free_text(box, lay_out_centred(localize(&texts, "select"), xxs, 750), 480.0f, bottom_row_y);
}

Ostrel::Reference<Ostrel::Image> back_prompt_image()
{
    return Ostrel::Image::GetByName(use_pad_prompts() ? "button_b_prev.image" : "button_escape.image");
}

Ostrel::Reference<Ostrel::Image> confirm_prompt_image()
{
    return Ostrel::Image::GetByName(use_pad_prompts() ? "button_a_next.image" : "button_enter.image");
}

// The picture is placed by its centre, so half the width is added to the edge: a width of 60 puts
// the centre at -395. The centre stays there when a refresh changes the picture, so one of another
// width would shift the edge.
boost::shared_ptr<image_control> add_back_prompt(dialog& box, unsigned width)
{
    return add_image(box, back_prompt_image(), placed(half_width(width) - prompt_inner_edge, bottom_row_y));
}

// The mirror image of the back prompt: a width of 60 puts the centre at 395.
boost::shared_ptr<image_control> add_confirm_prompt(dialog& box, unsigned width)
{
    return add_image(box, confirm_prompt_image(), placed(prompt_inner_edge - half_width(width), bottom_row_y));
}

}  // namespace tal
