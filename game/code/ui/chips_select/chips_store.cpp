/*
 * Builds the chips store's screen and runs its dialog until the player goes back. The controls and
 * the save slot's values are gathered in one chips_state, which the per-frame tick, the
 * confirmation and the loop here all change. The tick makes the focused row the selection, while
 * dialog_run returns the id that was activated. The loop then either selects that row or, when it
 * is already selected, hands it to confirm_chip.
 */
#include "ui/chips_select/chips_store.h"

#include <boost/bind/bind.hpp>

#include "Ui/TextLayout/Format.h"
#include "services/items/items.h"
#include "services/localization/localization.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "ui/category_items/category_items.h"
#include "ui/chips_select/chips_select_tick.h"
#include "ui/chips_select/confirm_chip.h"
#include "ui/item_grid/store_counters.h"
#include "ui/screen_frame/screen_frame.h"
#include "ui_control/ui_control.h"

namespace tal {

namespace {

namespace Ui = Ostrel::Ui;

// Positions of the controls are measured from the centre of the screen, while the character has a
// place of its own in three dimensions.
constexpr character_place character_at = {-2.15f, 0.3f, 0.0f};
constexpr float prompt_y = -305.0f;
constexpr float prompt_edge = 425.0f;

Ui::Xfm2 at(float x, float y)
{
    Ui::Xfm2 transform = Ui::IdentityXfm2();
    transform.t = {x, y};
    return transform;
}

boost::shared_ptr<image_control> add_disabled_image(dialog& box, const char* image, float x, float y)
{
    boost::shared_ptr<image_control> added = add_image(box, Ostrel::Image::GetByName(image), at(x, y));
    added->SetEnabled(false);
    return added;
}

boost::shared_ptr<Ui::VisibleText> add_text(dialog& box, const Ostrel::TextLayout& layout, float x, float y)
{
    return add_visible_text(box, new Ui::VisibleText(&box.Node(), layout, at(x, y)));
}

// After the id come the neighbours up, down, left and right. The left column is 5 to 7 and the
// right one 8 to 10, so row 6 goes up to 5, down to 7 and right to 9. A row at an edge names
// itself there, which keeps the focus in place.
void link_rows(dialog& box)
{
    dialog_link(box, 5, 5, 6, 5, 8);
    dialog_link(box, 6, 5, 7, 6, 9);
    dialog_link(box, 7, 6, 7, 7, 10);
    dialog_link(box, 8, 8, 9, 5, 8);
    dialog_link(box, 9, 8, 10, 6, 9);
    dialog_link(box, 10, 9, 10, 7, 10);
    dialog_link(box, dialog_back_id, dialog_back_id, dialog_back_id, dialog_back_id, dialog_back_id);
}

// Each prompt is placed by the width of its own image, its outer edge 425 from the centre.
store_prompts add_prompts(dialog& box)
{
    store_prompts prompts;
    const Ostrel::Reference<Ostrel::Image> back = back_prompt_image();
    const Ostrel::Reference<Ostrel::Image> confirm = confirm_prompt_image();
    // An image 64 wide is centred at 32 - 425 = -393, which puts its left edge at -425. The
    // confirm prompt mirrors this on the right.
    prompts.back = add_image(box, back, at(float(back->GetWidth() / 2) - prompt_edge, prompt_y));
    prompts.back->SetEnabled(false);
    prompts.confirm = add_image(box, confirm, at(prompt_edge - float(confirm->GetWidth() / 2), prompt_y));
    prompts.confirm->SetEnabled(false);
    return prompts;
}

// The button starts without a caption or a place and gets both here. The id is what dialog_run
// returns for it, so it has to be one the loop in run_chips_store handles.
boost::shared_ptr<button_control> add_arrow_button(dialog& box, const char* image, int id, const char* caption,
                                                   int width, const screen_font& font, float x)
{
    boost::shared_ptr<button_control> button = add_button(box, Ostrel::Image::GetByName(image), {}, {});
    button->SetId(id);
    button->SetText(lay_out(caption, font, width, Ostrel::Format::kAlignCentre, 0));
    button->SetPosition(x, prompt_y);
    return button;
}

}  // namespace

// Locals own everything the screen uses, so the views and the dialog last until the return. The
// state and the rows are declared before the tick that refers to them and therefore outlive it.
int run_chips_store(game_controls& controls, sound_engine& sound, const localization& texts, Ui::Scene& scene,
                    const store_views& views)
{
    save_game_data* slot = current_save_slot();
    const screen_font small = open_screen_font("DedorivIvodor_BTN_Wide_Small.font");
    const screen_font xxs = open_screen_font("DedorivIvodor_BTN_Wide_XXS.font");
    // Not used again by name, but holding it keeps the background alive while the store runs.
    const boost::shared_ptr<void> background = views.make_background(scene);
    const boost::shared_ptr<dialog> box = make_dialog(scene, &scene.Layer(0)->Root());
    add_disabled_image(*box, "screenFrame.image", 0.0f, 0.0f);
    add_image(*box, Ostrel::Image::GetByName("characterStage.image"), at(-420.0f, 0.0f));
    const boost::shared_ptr<turning_character> character = views.make_character(scene, box->Node(), character_at, slot);

    chips_state state;
    // A plain pointer: the character stays owned by the local above, which must live as long as
    // the tick can turn it.
    state.preview = character.get();
    state.slot = slot;
    state.font = xxs;
    set_chips_captions(state, texts);
    state.action_image = Ostrel::Image::GetByName("navArrow_right.image");
    state.blank_image = Ostrel::Image::GetByName("empty.image");
    state.coin_counter = add_text(*box, Ostrel::TextLayout(), -400.0f, -200.0f);
    // Links are made between ids, so they can be set before make_chip_rows creates the buttons.
    link_rows(*box);
    store_prompts prompts = add_prompts(*box);
    // The state and the prompts share this one control, so blanking the action button also hides
    // the prompt the tick refreshes.
    state.confirm_prompt = prompts.confirm;
    state.hint_text = add_text(*box, Ostrel::TextLayout(), 400.0f, prompt_y);
    prompts.left_turn = add_image(*box, Ostrel::Image::GetByName("button_leftTrigger.image"), at(-550.0f, -50.0f));
    prompts.right_turn = add_image(*box, Ostrel::Image::GetByName("button_rightTrigger.image"), at(-290.0f, -50.0f));
    state.coin_icon = add_disabled_image(*box, "tinyIcon_coins.image", -400.0f, -200.0f);
    show_coin_count(slot_coins(slot), *state.coin_counter, xxs, *state.coin_icon, state.coin_gap);
    add_text(*box, lay_out(localize(&texts, "ability_select"), small, 1000, Ostrel::Format::kAlignCentre, 0), 0.0f,
             310.0f);
    chip_rows rows = make_chip_rows(*box, xxs);
    add_arrow_button(*box, "navArrow_left.image", dialog_back_id, localize(&texts, "back_lbl"), 100, xxs, -510.0f);
    state.action_button = add_arrow_button(*box, "navArrow_right.image", dialog_confirm_focus_id,
                                           state.equip_caption.c_str(), 200, xxs, 510.0f);

    // The store opens on the equipped chip, or on the "None" row when the index is -1.
    state.selected = equipped_item_index(slot, chip_category);
    state.coins = slot_coins(slot);
    state.price = price_to_pay(slot, chip_category, state.selected);
    refresh_chip_list(rows, slot, texts);
    show_coin_count(state.coins, *state.coin_counter, xxs, *state.coin_icon, state.coin_gap);
    // Selection -1 gives id 5, the "None" row, and chip 2 gives id 8, the top of the right column.
    dialog_set_focus(*box, state.selected + first_chip_row_id + 1);
    // Confirming what is already equipped would change nothing. For "None" the tick returns early
    // and keeps this blank button.
    show_blank_action(state);

    // The prompts are copied into the tick, so both turn images have to be set before this. The
    // state and the rows go in by reference, so the tick and the loop work on the same objects.
    const dialog_tick tick =
        boost::bind(&chips_select_tick, boost::placeholders::_1, boost::placeholders::_2, boost::ref(state),
                    boost::ref(rows), boost::cref(texts), boost::cref(controls), prompts);
    for (;;) {
        const int result = dialog_run(*box, controls, sound, tick);
        if (result == dialog_back_id)
            return dialog_back_id;
        if (result == dialog_confirm_focus_id) {
            confirm_chip(state, rows, controls, sound, texts, scene);
            // While a chip row keeps the focus, the next tick sets the chip and its price again
            // from that row. On the "None" row these values are already the right ones.
            state.price = 0;
            state.selected = -1;
        } else if (result == first_chip_row_id) {
            // The first activation selects "None" and offers to equip it; a further one, with it
            // selected, confirms. When the tick has already selected the row, the first activation
            // confirms at once.
            if (state.selected < 0) {
                confirm_chip(state, rows, controls, sound, texts, scene);
            } else {
                state.selected = -1;
                state.price = 0;
                show_chips_action(state, state.equip_caption);
            }
        } else if (result > first_chip_row_id && result < first_chip_row_id + chip_row_count) {
            // With chip 1 selected this compares against 1 + 5 + 1 = 7, the id of its row. Another
            // row only becomes the selection, so nothing is bought or equipped by that activation.
            if (result == state.selected + first_chip_row_id + 1) {
                confirm_chip(state, rows, controls, sound, texts, scene);
            } else {
                state.selected = result - first_chip_row_id - 1;
                state.price = price_to_pay(slot, chip_category, state.selected);
                // A price of 0 means the chip is already owned, so there is only equipping left to
                // offer.
                show_chips_action(state, state.price == 0 ? state.equip_caption : state.purchase_caption);
            }
        }
    }
}

}  // namespace tal
