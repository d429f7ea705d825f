// The hub: the planet picture leads to the levels, the shop picture to the store, with a "new"
// mark when the slot owns clothes not looked at yet, and the options below.

#include "services/localization/localization.h"
#include "services/save/save_slots.h"
#include "ui/hub_screen/hub_screen.h"
#include "ui/screen_frame/screen_frame.h"
#include "ui_control/ui_control.h"

namespace tal {

namespace {

// The dialog returns these ids when a button is chosen, and the links below use them to name each
// button's neighbours, so a button and its links must change together.
constexpr int levels_id = 5;
constexpr int store_id = 6;
constexpr int options_id = 3;
// The picture, banner and caption of one side all take their x from here, so they move together.
constexpr float levels_x = -250.0f;
constexpr float store_x = 250.0f;

// Starting from the identity leaves scale and rotation alone, so only the place differs from one
// image to the next.
Ostrel::Ui::Xfm2 placed(float x, float y)
{
    Ostrel::Ui::Xfm2 transform = Ostrel::Ui::IdentityXfm2();
    transform.t = {x, y};
    return transform;
}

// Both pictures sit at height 0, so the id and x are all that tell their places apart.
boost::shared_ptr<button_control> add_picture_button(dialog& box, const char* image, int id, float x)
{
    boost::shared_ptr<button_control> button = add_button(box, Ostrel::Image::GetByName(image), {}, {});
    button->SetId(id);
    button->SetPosition(x, 0.0f);
    return button;
}

}  // namespace

// Builds the whole screen first and then stays in dialog_run until a button is chosen. The focus
// argument is the id of the button that has the focus at the start, and it is passed on unchecked.
int run_select_mode_screen(game_controls& controls, sound_engine& sound, const localization& texts,
                           Ostrel::Ui::Scene& scene, int focus)
{
    const screen_fonts fonts = open_screen_fonts();
    const boost::shared_ptr<BkgUiModel> background = make_menu_background(scene);
    const boost::shared_ptr<dialog> screen = make_screen_dialog(scene);
    dialog& box = *screen;
    add_frame_image(box);
    add_title_label(box, texts, fonts.small, "mode_select_lbl");
    // Both prompts are placed by the confirm prompt's width.
    const unsigned prompt_width = confirm_prompt_image()->GetWidth();
    const boost::shared_ptr<image_control> back_prompt = add_back_prompt(box, prompt_width);
    const boost::shared_ptr<image_control> confirm_prompt = add_confirm_prompt(box, prompt_width);
    add_select_hint(box, texts, fonts.xxs);
    add_picture_button(box, "planet.image", levels_id, levels_x);
    add_picture_button(box, "store.image", store_id, store_x);
    add_back_button(box, texts, fonts.xxs);
    const boost::shared_ptr<button_control> options =
        add_button(box, Ostrel::Image::GetByName("navOption.image"), {}, {});
    options->SetId(options_id);
    options->SetText(lay_out_centred(localize(&texts, "select_options"), fonts.xs, 100));
    options->SetPosition(0.0f, -310.0f);
    add_image(box, Ostrel::Image::GetByName("banner.image"), placed(levels_x, -180.0f));
    add_image(box, Ostrel::Image::GetByName("banner.image"), placed(store_x, -180.0f));
    // The mark sits 120 to the right of the shop picture's centre: 250 + 120 = 370.
    const boost::shared_ptr<image_control> new_mark =
        add_image(box, Ostrel::Image::GetByName("mark_new.image"), placed(370.0f, -170.0f));
    // The mark is made in either case and hidden by its alpha. The slot is asked once, while the
    // screen is being built, so the mark does not follow later changes of the slot.
    new_mark->SetAlpha(store_has_new_items(current_save_slot()) ? 1.0f : 0.0f);
    add_free_text(box, lay_out_centred(localize(&texts, "select_levels"), fonts.xs, 300), levels_x, -170.0f);
    add_free_text(box, lay_out_centred(localize(&texts, "select_store"), fonts.xs, 300), store_x, -170.0f);

    // After a button's own id come its neighbours up, down, left and right; its own id as
    // neighbour leaves the focus where it is. Up from the options leads to the levels, even when
    // the focus came down from the store.
    dialog_link(box, levels_id, levels_id, options_id, levels_id, store_id);
    dialog_link(box, store_id, store_id, options_id, levels_id, store_id);
    dialog_link(box, options_id, levels_id, options_id, options_id, options_id);
    dialog_set_focus(box, focus);
    // The chosen id goes to the caller unchanged. Nothing loops here, so showing the hub again
    // means building it again, with the slot's new items looked up afresh.
    return dialog_run(box, controls, sound, prompts_tick(back_prompt, confirm_prompt));
}

}  // namespace tal
