// The body select: four boxes with a head each, one per species, beside the turning preview.
// Moving the focus over a box shows that body at once; confirming it (or clicking a box already
// shown) stores the species in the slot, and back leaves it as it was. Either way the slot's
// body items are written when the screen ends, and only then.

#include "Gfx/Image/Image.h"
#include "services/controls/game_controls.h"
#include "services/localization/localization.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "ui/character_creation/creation_screen.h"
#include "ui/model_select/model_select_preview.h"
#include "ui/screen_frame/screen_frame.h"
#include "ui_control/ui_control.h"

namespace tal {

namespace {

constexpr float stage_x = -320.0f;
const preview_point preview_position = {-1.65f, 0.3f, 0.0f};
const preview_point camera_position = {0.0f, 1.0f, 4.5f};
constexpr float box_xs[4] = {-50.0f, 100.0f, 250.0f, 400.0f};
constexpr float box_y = 7.0f;
constexpr float head_ys[4] = {16.0f, 13.0f, 10.0f, 20.0f};
constexpr const char* heads[4] = {"head_bird.image", "head_horse.image", "head_cat.image", "head_dog.image"};
constexpr float left_turn_x = -450.0f;
constexpr float right_turn_x = -190.0f;

void model_select_tick(int focus, model_select::VisibleUiModel& preview, const game_controls& controls,
                       const store_prompts& prompts)
{
    creation_tick(preview, controls, prompts);
    if (focus >= 1 && focus <= 4 && focus != preview.species() + 1)
        preview.show_species(focus - 1);
}

void add_body_boxes(dialog& box)
{
    const Ostrel::Reference<Ostrel::Image> frame = Ostrel::Image::GetByName("itemBox.image");
    for (int species = 0; species < 4; ++species) {
        const boost::shared_ptr<button_control> body = add_button(box, frame, {}, {});
        body->SetId(species + 1);
        body->SetPosition(box_xs[species], box_y);
        Ostrel::Ui::Xfm2 place = Ostrel::Ui::IdentityXfm2();
        place.t = {box_xs[species], head_ys[species]};
        add_image(box, Ostrel::Image::GetByName(heads[species]), place)->SetEnabled(false);
    }
    // One row without wrap; up and down stay put.
    dialog_link(box, 1, 1, 1, 1, 2);
    dialog_link(box, 2, 2, 2, 1, 3);
    dialog_link(box, 3, 3, 3, 2, 4);
    dialog_link(box, 4, 4, 4, 3, 4);
}

}  // namespace

int run_model_select(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene,
                     save_game_initializing&)
{
    save_game_data* slot = current_save_slot();
    const screen_fonts fonts = open_screen_fonts();
    const boost::shared_ptr<BkgUiModel> background = make_menu_background(scene);
    const boost::shared_ptr<dialog> box = make_screen_dialog(scene);
    add_frame_image(*box);
    add_stage(*box, stage_x);
    const boost::shared_ptr<model_select::VisibleUiModel> preview =
        model_select::make_visible_ui_model(scene, &box->Node(), preview_position, camera_position, slot);
    store_prompts prompts;
    add_confirm_prompts(*box, prompts);
    add_select_button(*box, lay_out_centred(localize(&texts, "select"), fonts.xxs, 750));
    add_body_boxes(*box);
    add_back_button(*box, texts, fonts.xxs);
    add_title_label(*box, texts, fonts.small, "model_select", 1000);
    add_turn_prompts(*box, prompts, left_turn_x, right_turn_x);
    dialog_set_focus(*box, preview->species() + 1);

    const dialog_tick tick = [&](dialog&, int focus) { model_select_tick(focus, *preview, controls, prompts); };
    for (;;) {
        const int r = dialog_run(*box, controls, sound, tick);
        if (r == screen_back) {
            preview->write_body_parts(slot);
            return screen_back;
        }
        const bool shown = r >= 1 && r <= 4 && r - 1 == preview->species();
        if (r == dialog_confirm_focus_id || shown) {
            if (preview->species() != slot_species(slot)) {
                set_slot_species(slot, preview->species());
                set_skin(slot, 0);
            }
            preview->write_body_parts(slot);
            return dialog_confirm_focus_id;
        }
        // A click focuses and confirms a box in one frame, before the tick has shown its body:
        // the first click shows it, a second one confirms it.
        if (r >= 1 && r <= 4)
            preview->show_species(r - 1);
    }
}

}  // namespace tal
