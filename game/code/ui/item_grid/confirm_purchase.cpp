/*
 * Carries out a confirmed selection, choosing by the price still to pay: 0 equips or takes off,
 * more than the coins only brings a message, and anything else asks first and buys on yes.
 * Equipping and buying go through the preview into the slot, and the grid is then redrawn from the
 * slot. The price and coins in the shared state must therefore match the selected item and the
 * slot on entry.
 */
#include "ui/item_grid/confirm_purchase.h"

#include "services/localization/localization.h"
#include "services/save_data/save_game_data.h"
#include "ui/category_items/category_items.h"
#include "ui/item_grid/store_counters.h"
#include "ui_control/ui_control.h"

namespace tal {

namespace {

constexpr int ok_box = 0;
constexpr int yes_no_box = 2;

// Turns the place within the page into a catalogue index: page 1, place 2 gives 1 * 7 + 2 = 9. No
// selection stays -1 on every page.
int selected_item(const tick_state& state)
{
    return state.selected < 0 ? -1 : state.page * (state.boxes_per_page - 1) + state.selected;
}

// Whatever the preview's bookkeeping remembers, the category keeps at most the one item worn.
void wear_only_selected(tick_state& state)
{
    equip_only(state.slot, state.category, selected_item(state));
}

void equip_selected(tick_state& state)
{
    state.preview->forget_taken_off(state.slot);
    if (state.selected >= 0) {
        state.preview->equip_last(state.slot);
    } else {
        state.preview->take_off_category(state.slot, state.category);
        // Taking off the category may have remembered an equipped item again, so it has to be
        // forgotten a second time or it would stay equipped.
        state.preview->forget_taken_off(state.slot);
    }
    wear_only_selected(state);
}

void buy_selected(tick_state& state)
{
    // The coins are kept twice, here for the counter and in the slot, and both must fall by the
    // same price.
    state.coins -= state.price;
    slot_spend_coins(state.slot, state.price);
    state.preview->forget_taken_off(state.slot);
    state.preview->equip_last(state.slot);
    wear_only_selected(state);
    // Cleared last, since the price is needed above; confirming the same item again then equips it
    // and does not charge for it.
    state.price = 0;
}

}  // namespace

void confirm_purchase(dialog& box, tick_state& state, buttons_display& display, game_controls& controls,
                      sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene)
{
    if (state.price == 0) {
        equip_selected(state);
        show_equipped_action(state);
        refresh_item_grid(display, state.boxes_per_page, state.page, state.category, state.slot, texts);
    } else if (state.price > state.coins) {
        // The button shows the neutral caption while the message is open and gets its purchase
        // caption back afterwards.
        show_page_action(state);
        message_box_ask(controls, sound, texts, scene, localize(&texts, "not_enough_coins"), ok_box);
        show_purchase_action(state);
    } else {
        const std::string question = purchase_question(localize(&texts, "purchase_item"), state.price);
        show_page_action(state);
        if (message_box_ask(controls, sound, texts, scene, question.c_str(), yes_no_box)) {
            buy_selected(state);
            show_equip_action(state);
            refresh_item_grid(display, state.boxes_per_page, state.page, state.category, state.slot, texts);
            show_coin_count(state.coins, *state.coin_counter, state.font, *state.coin_icon, state.coin_gap);
        } else {
            show_purchase_action(state);
        }
    }
    // Box 0 is "None", hence the extra 1: selection -1 gives id 5, the "None" box, and selection 0
    // gives id 6.
    dialog_set_focus(box, state.selected + grid_first_box_id + 1);
}

}  // namespace tal
