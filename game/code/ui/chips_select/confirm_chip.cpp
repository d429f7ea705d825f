/*
 * Carries out the confirmation of the selected row. A price of 0 leads straight to equipping;
 * otherwise the coins are checked, the player is asked, and a yes buys and equips the chip in one
 * go. Each way out leaves the action button with a caption or blank look that fits the result.
 */
#include "ui/chips_select/confirm_chip.h"

#include "services/items/items.h"
#include "services/localization/localization.h"
#include "services/save_data/save_game_data.h"
#include "ui/category_items/category_items.h"
#include "ui/item_grid/store_counters.h"
#include "ui_control/ui_control.h"

namespace tal {

namespace {

constexpr int ok_box = 0;
constexpr int yes_no_box = 2;

void buy_selected(chips_state& state, chip_rows& rows, const localization& texts)
{
    // The state's count and the slot's are lowered by the same price, so they stay equal: 500
    // coins and a price of 200 leave 300 in both.
    state.coins -= state.price;
    slot_spend_coins(state.slot, state.price);
    const int bought = slot_item_state(state.slot, chip_category, state.selected);
    // The new bits are added to the old state, so flags already set survive. This and equip_only
    // come before the refresh, which draws the rows from the slot.
    set_slot_item_state(state.slot, chip_category, state.selected, bought | item_owned | item_seen);
    equip_only(state.slot, chip_category, state.selected);
    show_chips_action(state, state.equip_caption);
    refresh_chip_list(rows, state.slot, texts);
    show_coin_count(state.coins, *state.coin_counter, state.font, *state.coin_icon, state.coin_gap);
}

}  // namespace

void confirm_chip(chips_state& state, chip_rows& rows, game_controls& controls, sound_engine& sound,
                  const localization& texts, Ostrel::Ui::Scene& scene)
{
    if (state.price == 0) {
        // For the "None" row the selection is -1, so no chip is named for wearing.
        equip_only(state.slot, chip_category, state.selected);
        show_blank_action(state);
        refresh_chip_list(rows, state.slot, texts);
        return;
    }
    show_chips_action(state, state.select_caption);
    // Having exactly the price is enough: 200 coins buy a chip for 200 and leave 0.
    if (state.coins < state.price) {
        message_box_ask(controls, sound, texts, scene, localize(&texts, "not_enough_coins"), ok_box);
        show_chips_action(state, state.purchase_caption);
        return;
    }
    const std::string question = purchase_question(localize(&texts, "purchase_item"), state.price);
    if (message_box_ask(controls, sound, texts, scene, question.c_str(), yes_no_box))
        buy_selected(state, rows, texts);
    else
        show_chips_action(state, state.purchase_caption);
}

}  // namespace tal
