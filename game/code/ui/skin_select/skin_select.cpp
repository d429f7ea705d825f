// The skin select: ten swatches of the slot's species beside the turning preview, which shows
// the focused skin at once. Only confirming writes anything: the skin index.

#include <string>

#include "Gfx/Image/Image.h"
#include "services/controls/game_controls.h"
#include "services/items/items.h"
#include "services/localization/localization.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "ui/character_creation/creation_screen.h"
#include "ui/character_preview/visible_ui_model.h"
#include "ui/screen_frame/screen_frame.h"
#include "ui_control/ui_control.h"

namespace tal {

namespace {

constexpr float stage_x = -380.0f;
const preview_point preview_position = {-1.95f, 0.3f, 0.0f};
const preview_point camera_position = {0.0f, 1.0f, 4.5f};
// The swatch grid, indexed by skin % 5 across and skin / 5 down: skin 7 sits in column 2 of row 1,
// at (200, -70).
constexpr float box_xs[5] = {-80.0f, 60.0f, 200.0f, 340.0f, 480.0f};
constexpr float box_ys[2] = {100.0f, -70.0f};
// Skins count from 0 to 9 and their boxes' ids from 1 to 10, so an id is the skin plus one
// throughout.
constexpr int skins = 10;
// The two turn prompts stand 130 units either side of stage_x.
constexpr float left_turn_x = -510.0f;
constexpr float right_turn_x = -250.0f;

// The character screen's kind of preview, and the skin it shows.
struct skin_preview {
    // Records the skin as well as applying it, because the tick and the confirm step both go by
    // the recorded one.
    void show_skin(int skin)
    {
        shown = skin;
        model->apply_skin(model->species(), skin);
    }

    boost::shared_ptr<VisibleUiModel> model;
    int shown;
};

// The swatch picture beside the skin's texture: "Ch_M_Bird_1A_ShD.texture" has
// "Ch_M_Bird_1A_ShD.image".
std::string swatch_name(int species, int skin)
{
    std::string name = skin_texture_name(species, skin);
    // The texture's name must contain ".texture": otherwise rfind finds nothing and replace throws
    // std::out_of_range.
    name.replace(name.rfind(".texture"), std::string(".texture").size(), ".image");
    return name;
}

// Lets the preview follow the focus. The skin is put on only when it differs from the one shown,
// which saves doing so every frame, and a focus outside the boxes, such as the back button, leaves
// it alone. With skin 2 shown, focus 3 does nothing and focus 4 shows skin 3.
void skin_select_tick(int focus, skin_preview& preview, const game_controls& controls, const store_prompts& prompts)
{
    creation_tick(*preview.model, controls, prompts);
    if (focus >= 1 && focus <= skins && focus != preview.shown + 1)
        preview.show_skin(focus - 1);
}

void add_skin_boxes(dialog& box, int species)
{
    for (int skin = 0; skin < skins; ++skin) {
        const boost::shared_ptr<button_control> swatch =
            add_button(box, Ostrel::Image::GetByName(swatch_name(species, skin).c_str()), {}, {});
        swatch->SetId(skin + 1);
        swatch->SetPosition(box_xs[skin % 5], box_ys[skin / 5]);
    }
    // Two rows of five without wrap.
    for (int id = 1; id <= skins; ++id) {
        const int column = (id - 1) % 5;
        const bool top = id <= 5;
        // Up, down, left, right, with a box at an edge naming itself. Id 7 is in column 1 of the
        // lower row: up is 2, down stays at 7, left is 6 and right is 8.
        dialog_link(box, id, top ? id : id - 5, top ? id + 5 : id, column == 0 ? id : id - 1,
                    column == 4 ? id : id + 1);
    }
}

}  // namespace

int run_skin_select(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene,
                    save_game_initializing&)
{
    save_game_data* slot = current_save_slot();
    const screen_fonts fonts = open_screen_fonts();
    const boost::shared_ptr<BkgUiModel> background = make_menu_background(scene);
    const boost::shared_ptr<dialog> box = make_screen_dialog(scene);
    add_frame_image(*box);
    add_stage(*box, stage_x);
    // Starts with the slot's skin recorded as shown; the focus set below is on the same skin's
    // box, so the first tick has nothing to change.
    skin_preview preview{make_visible_ui_model(scene, &box->Node(), preview_position, camera_position, slot,
                                               preview_kind::character_screen),
                         slot_skin(slot)};
    store_prompts prompts;
    add_confirm_prompts(*box, prompts);
    add_select_button(*box, lay_out_centred(localize(&texts, "select"), fonts.xxs, 750));
    add_skin_boxes(*box, preview.model->species());
    add_turn_prompts(*box, prompts, left_turn_x, right_turn_x);
    add_back_button(*box, texts, fonts.xxs);
    add_title_label(*box, texts, fonts.small, "skin_select", 1000);
    dialog_set_focus(*box, preview.shown + 1);

    const dialog_tick tick = [&](dialog&, int focus) { skin_select_tick(focus, preview, controls, prompts); };
    for (;;) {
        const int r = dialog_run(*box, controls, sound, tick);
        // Leaves before anything is written, so the slot keeps its old skin whatever was
        // previewed.
        if (r == screen_back)
            return screen_back;
        // True for a click on the box whose skin the model already wears.
        const bool shown = r >= 1 && r <= skins && r - 1 == preview.shown;
        if (r == dialog_confirm_focus_id || shown) {
            // Stores the skin on the model and not the chosen id, since the confirm id names no
            // box. Both ways of confirming return the same id to the caller.
            set_skin(slot, preview.shown);
            return dialog_confirm_focus_id;
        }
        // The first click on a box shows its skin, a second one confirms it.
        if (r >= 1 && r <= skins)
            preview.show_skin(r - 1);
    }
}

}  // namespace tal
