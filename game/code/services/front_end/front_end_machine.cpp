/*
 * Loops over the front end's screens until a level is chosen. Each turn runs the screen of the
 * current state, closes it, then hands the result code to that state's after function, which
 * writes the next state into the one front_end_state that all turns share. The same struct carries
 * the focus values, so a screen reopens on the entry the player came from. Where a handler has no
 * branch for a result, the state stays as it is and the same screen runs again.
 */
#include "services/front_end/front_end_machine.h"

#include "services/campaign/campaign_table.h"
#include "ui_control/ui_control.h"

namespace tal {

namespace {

constexpr int save_slots = 3;

void after_title(front_end_host& host, front_end_state& s, int result)
{
    // Any other result moves on, screen_keep included.
    if (result == screen_back)
        host.leave_game();
    else
        s.state = front_end_file_select;
}

void after_file_select(front_end_host& host, front_end_state& s, int result)
{
    // Both back codes are larger than save_slots, so they must be caught before the range check,
    // which would only show the menu again.
    if (result == screen_back || result == main_menu_dialog_back) {
        s.state = front_end_title;
        return;
    }
    // The slot setter takes only real slots; anything else shows the menu again.
    if (result < 0 || result >= save_slots)
        return;
    // A new slot goes through model and skin select before it reaches the hub; a started one goes
    // straight there.
    if (host.choose_slot(result)) {
        s.state = front_end_model_select;
    } else {
        s.hub_focus = 5;
        s.state = front_end_hub;
    }
}

void after_hub(front_end_state& s, int result)
{
    // The hub's focus uses the same codes as its results: 5 levels, 6 store, 3 options.
    s.hub_focus = 5;
    if (result == 6) {
        s.state = front_end_store;
    } else if (result == 3) {
        s.state = front_end_options;
    } else if (result == 5) {
        s.world_focus = 0;
        s.state = front_end_world_select;
    } else if (result == screen_back) {
        s.state = front_end_title;
    }
}

void after_world_select(front_end_state& s, int result)
{
    if (result == screen_back) {
        s.hub_focus = 5;
        s.state = front_end_hub;
    } else if (result >= 1 && result <= 4) {
        // The screen counts worlds from 1, the state from 0: result 3 gives world 2, and backing
        // out of level select focuses that world again.
        s.world = s.world_focus = result - 1;
        s.state = front_end_level_select;
    }
}

void after_store(front_end_host& host, front_end_state& s, int result)
{
    // Flag and focus serve one showing of the store, so they are cleared before the result is
    // looked at. Result 7 then gives category and focus 2.
    s.store_flag = false;
    s.store_focus = 0;
    if (result >= 5 && result <= 10) {
        s.item_category = s.store_focus = result - 5;
        s.state = front_end_item_select;
    } else if (result == 11) {
        s.item_category = 0;
        s.store_focus = 6;
        s.state = front_end_model_select;
    } else if (result == 12) {
        s.item_category = 0;
        s.store_focus = 7;
        s.state = front_end_chips_select;
    } else if (result == 1 || result == screen_back) {
        // For a started slot this is the machine's only commit; the screens reached from the store
        // leave it to this exit.
        host.commit_save();
        s.hub_focus = 6;
        s.state = front_end_hub;
    }
}

void after_item_select(front_end_state& s, int result)
{
    // store_focus keeps the category that after_store put there.
    if (result == item_select_to_store) {
        s.store_flag = true;
        s.state = front_end_store;
    } else if (result == screen_back || (result >= 0 && result <= 5)) {
        s.store_focus = result;
        s.store_flag = false;
        s.state = front_end_store;
    }
}

// Shared by character creation and the store; whether the slot is new decides where back leads.
void after_model_select(front_end_host& host, front_end_state& s, int result)
{
    if (result != screen_back)
        s.state = front_end_skin_select;
    else
        s.state = host.current_slot_is_new() ? front_end_file_select : front_end_store;
}

void after_skin_select(front_end_host& host, front_end_state& s, int result)
{
    if (result == screen_back) {
        s.state = front_end_model_select;
    } else if (host.current_slot_is_new()) {
        // Marked before the commit, so that the commit comes when the slot already counts as
        // started.
        host.mark_slot_started();
        host.commit_save();
        s.hub_focus = 5;
        s.state = front_end_hub;
    } else {
        s.state = front_end_store;
    }
}

void after_chips_select(front_end_state& s, int result)
{
    if (result == 1) {
        s.store_flag = true;
        s.state = front_end_store;
    } else if (result == screen_back) {
        s.state = front_end_store;
    }
}

}  // namespace

front_end_choice run_front_end_machine(front_end_host& host)
{
    front_end_state s;
    for (;;) {
        const int result = host.run_screen(s);
        // A level select result the table has no slot for is shown again, never played.
        const bool level_chosen = s.state == front_end_level_select && result != screen_back &&
                                  find_campaign_row(s.world, result) != campaign_row_count;
        if (level_chosen)
            host.stop_title_music();
        // Closed before the switch, so the return with a chosen level leaves no screen open.
        host.close_screen();
        switch (s.state) {
        case front_end_title:
            after_title(host, s, result);
            break;
        case front_end_file_select:
            after_file_select(host, s, result);
            break;
        case front_end_hub:
            after_hub(s, result);
            break;
        case front_end_world_select:
            after_world_select(s, result);
            break;
        case front_end_level_select:
            if (level_chosen)
                return {s.world, result};
            if (result == screen_back)
                s.state = front_end_world_select;
            break;
        case front_end_store:
            after_store(host, s, result);
            break;
        case front_end_item_select:
            after_item_select(s, result);
            break;
        case front_end_model_select:
            after_model_select(host, s, result);
            break;
        case front_end_skin_select:
            after_skin_select(host, s, result);
            break;
        case front_end_chips_select:
            after_chips_select(s, result);
            break;
        case front_end_options:
            s.hub_focus = 3;
            s.state = front_end_hub;
            break;
        }
    }
}

}  // namespace tal
