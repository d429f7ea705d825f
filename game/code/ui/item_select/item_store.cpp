/*
 * Builds the store screen for one category and runs its dialog until the player goes back. build
 * fills an item_store_screen, whose state is then shared: the tick changes it as the focus moves,
 * the choose functions change it when a box is confirmed, and confirm_purchase works on it when
 * that box is already selected. If the tick has selected the focused box before the confirmation
 * arrives, the first press therefore goes straight to confirm_purchase. On leaving, the preview is
 * put back before the body parts are stored.
 */
#include "ui/item_select/item_store.h"

#include <boost/bind/bind.hpp>

#include "Ui/TextLayout/Format.h"
#include "services/items/items.h"
#include "services/localization/localization.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "ui/category_items/category_items.h"
#include "ui/item_grid/confirm_purchase.h"
#include "ui/item_grid/store_counters.h"
#include "ui/item_select/change_item_page.h"
#include "ui/item_select/item_select_tick.h"
#include "ui/screen_frame/screen_frame.h"
#include "ui_control/ui_control.h"

namespace tal {

namespace {

namespace Ui = Ostrel::Ui;

constexpr character_place character_at = {-1.75f, 0.3f, 0.0f};
constexpr float bottom_row_y = -305.0f;
// Distance of the prompts' outer edges from the centre: prompts 40 wide are placed at -405 and
// 405.
constexpr float prompt_edge = 425.0f;
constexpr float page_row_y = -225.0f;

Ui::Xfm2 at(float x, float y)
{
    Ui::Xfm2 transform = Ui::IdentityXfm2();
    transform.t = {x, y};
    return transform;
}

boost::shared_ptr<image_control> add_disabled_image(dialog& box, const Ostrel::Reference<Ostrel::Image>& image, float x,
                                                    float y)
{
    boost::shared_ptr<image_control> added = add_image(box, image, at(x, y));
    added->SetEnabled(false);
    return added;
}

boost::shared_ptr<Ui::VisibleText> add_text(dialog& box, const Ostrel::TextLayout& layout, float x, float y)
{
    return add_visible_text(box, new Ui::VisibleText(&box.Node(), layout, at(x, y)));
}

// The arguments after the id are up, down, left and right; a member linked to itself stops the
// move. Ids 5 to 8 form the left column and 9 to 12 the right, with a page arrow below each.
// Nothing here leads from them to the action or back button.
void link_grid(dialog& box)
{
    dialog_link(box, 5, 5, 6, 5, 9);
    dialog_link(box, 6, 5, 7, 6, 10);
    dialog_link(box, 7, 6, 8, 7, 11);
    dialog_link(box, 8, 7, 3, 8, 12);
    dialog_link(box, 9, 9, 10, 5, 9);
    dialog_link(box, 10, 9, 11, 6, 10);
    dialog_link(box, 11, 10, 12, 7, 11);
    dialog_link(box, 12, 11, 4, 8, 12);
    dialog_link(box, page_left_id, 8, page_left_id, page_left_id, page_right_id);
    dialog_link(box, page_right_id, 12, page_right_id, page_left_id, page_right_id);
    dialog_link(box, action_button_id, page_right_id, action_button_id, action_button_id, action_button_id);
    dialog_link(box, dialog_back_id, dialog_back_id, dialog_back_id, dialog_back_id, dialog_back_id);
}

boost::shared_ptr<button_control> add_page_arrow(dialog& box, const char* image, int id, float x)
{
    const Ostrel::Reference<Ostrel::Image> arrow = Ostrel::Image::GetByName(image);
    boost::shared_ptr<button_control> button = add_button(box, arrow, arrow, {});
    button->SetId(id);
    button->SetPosition(x, page_row_y);
    return button;
}

// Everything the loop and the tick work on, built in drawing order.
struct item_store_screen {
    // Held without its type; the pointer keeps the background alive as long as the screen.
    boost::shared_ptr<void> background;
    boost::shared_ptr<dialog> box;
    boost::shared_ptr<store_character> character;
    store_prompts prompts;
    boost::shared_ptr<Ui::VisibleText> page_counter;
    buttons_display display;
    // Its preview pointer comes from character. Members are destroyed in reverse order, so state
    // goes first.
    tick_state state;
    int page_count = 1;
};

// Creates the controls first, then opens the page with the equipped item and focuses its box. The
// second part uses the counter, icon, prompt and grid made by the first, so it has to come last.
void build(item_store_screen& screen, const localization& texts, Ui::Scene& scene, int category,
           const store_views& views)
{
    save_game_data* slot = current_save_slot();
    const screen_font small = open_screen_font("DedorivIvodor_BTN_Wide_Small.font");
    const screen_font xs = open_screen_font("DedorivIvodor_BTN_Wide_XS.font");
    const screen_font xxs = open_screen_font("DedorivIvodor_BTN_Wide_XXS.font");
    screen.background = views.make_background(scene);
    screen.box = make_dialog(scene, &scene.Layer(0)->Root());
    dialog& box = *screen.box;
    tick_state& state = screen.state;
    add_disabled_image(box, Ostrel::Image::GetByName("screenFrame.image"), 0.0f, 0.0f);
    add_image(box, Ostrel::Image::GetByName("characterStage.image"), at(-340.0f, 0.0f));
    screen.character = views.make_dressed_character(scene, box.Node(), character_at, slot);
    add_text(box, lay_out(localize(&texts, item_category_name(category)), small, 1000, Ostrel::Format::kAlignCentre, 0),
             0.0f, 310.0f);
    state.coin_counter = add_text(box, Ostrel::TextLayout(), -310.0f, -200.0f);
    const Ostrel::Reference<Ostrel::Image> back = back_prompt_image();
    const Ostrel::Reference<Ostrel::Image> confirm = confirm_prompt_image();
    screen.prompts.back = add_disabled_image(box, back, float(back->GetWidth() / 2) - prompt_edge, bottom_row_y);
    screen.prompts.confirm =
        add_disabled_image(box, confirm, prompt_edge - float(confirm->GetWidth() / 2), bottom_row_y);
    screen.prompts.left_turn =
        add_image(box, Ostrel::Image::GetByName("button_leftTrigger.image"), at(-470.0f, -50.0f));
    screen.prompts.right_turn =
        add_image(box, Ostrel::Image::GetByName("button_rightTrigger.image"), at(-210.0f, -50.0f));
    // Always empty here; it sits left of the action button.
    state.hint_text = add_text(box, Ostrel::TextLayout(), 400.0f, bottom_row_y);
    boost::shared_ptr<button_control> back_button =
        add_button(box, Ostrel::Image::GetByName("navArrow_left.image"), {}, {});
    back_button->SetId(dialog_back_id);
    back_button->SetText(lay_out(localize(&texts, "back_lbl"), xxs, 100, Ostrel::Format::kAlignCentre, 0));
    back_button->SetPosition(-510.0f, bottom_row_y);
    state.action_image = Ostrel::Image::GetByName("navArrow_right.image");
    state.empty_image = Ostrel::Image::GetByName("empty.image");
    state.action_button = add_button(box, state.action_image, {}, state.empty_image);
    state.action_button->SetId(action_button_id);
    state.action_button->SetText(lay_out(localize(&texts, "equip_lbl"), xxs, 200, Ostrel::Format::kAlignCentre, 0));
    state.action_button->SetPosition(510.0f, bottom_row_y);
    add_page_arrow(box, "small_navArrow_right.image", page_right_id, 275.0f);
    add_page_arrow(box, "small_navArrow_left.image", page_left_id, 125.0f);
    add_image(box, Ostrel::Image::GetByName("pageCounter.image"), at(200.0f, page_row_y));
    screen.page_counter = add_text(box, Ostrel::TextLayout(), 200.0f, page_row_y);
    state.coin_icon = add_disabled_image(box, Ostrel::Image::GetByName("tinyIcon_coins.image"), -310.0f, -200.0f);
    screen.display = make_item_grid(box, category, xs);
    link_grid(box);

    const int equipped = equipped_item_index(slot, category);
    const int items_a_page = grid_boxes_per_page - 1;
    // With 8 boxes a page holds 7 items, so item 16 lies on page 2. Division rounds toward zero,
    // so -1, nothing equipped, gives page 0.
    state.page = equipped / items_a_page;
    screen.page_count = item_page_count(item_count(category));
    show_page_number(state.page, screen.page_count, *screen.page_counter, xs);
    state.preview = screen.character.get();
    state.slot = slot;
    state.category = category;
    state.selected = equipped;
    state.coins = slot_coins(slot);
    set_store_captions(state, texts);
    state.font = xxs;
    // Must be set before the set_action_button call below, which dereferences it.
    state.confirm_prompt = screen.prompts.confirm;
    state.price = state.preview->try_on(slot, category, equipped);
    refresh_item_grid(screen.display, state.boxes_per_page, state.page, category, slot, texts);
    show_coin_count(state.coins, *state.coin_counter, xxs, *state.coin_icon, state.coin_gap);
    // Item 16 gives 16 % 7 = 2, the third item box. For -1 the remainder is -1 and the sum is
    // grid_first_box_id, the none box.
    dialog_set_focus(box, equipped % items_a_page + grid_first_box_id + 1);
    set_action_button(*state.action_button, state.empty_image, state.equipped_caption.c_str(), state.action_position,
                      *state.hint_text, state.equipped_caption.c_str(), xxs, *state.confirm_prompt);
    // With nothing equipped the store opens without a visible confirm prompt.
    if (equipped < 0)
        state.confirm_prompt->SetAlpha(0.0f);
}

// Confirming the none box takes two steps: the first undresses the category in the preview, the
// next finds selected at -1 and goes to confirm_purchase.
void choose_none_box(item_store_screen& screen, game_controls& controls, sound_engine& sound, const localization& texts,
                     Ui::Scene& scene)
{
    tick_state& state = screen.state;
    if (state.selected < 0) {
        confirm_purchase(*screen.box, state, screen.display, controls, sound, texts, scene);
        return;
    }
    // The same steps as the tick's focus_none_box, for a confirmation that comes before the tick
    // has handled the new focus.
    state.preview->undo_try_on(state.slot);
    state.selected = -1;
    state.price = 0;
    state.preview->take_off_category(state.slot, state.category);
    show_equip_action(state);
}

// box_index counts item boxes from 0, without the none box. A box not yet selected is only tried
// on; confirming it again leads to confirm_purchase.
void choose_item_box(item_store_screen& screen, int box_index, game_controls& controls, sound_engine& sound,
                     const localization& texts, Ui::Scene& scene)
{
    tick_state& state = screen.state;
    if (box_index == state.selected) {
        confirm_purchase(*screen.box, state, screen.display, controls, sound, texts, scene);
        return;
    }
    state.selected = box_index;
    state.price =
        state.preview->try_on(state.slot, state.category, state.page * (state.boxes_per_page - 1) + box_index);
    // The price decides here, where the tick goes by the item's state. selected_state is left as
    // it was, so if it differs from this item's state, the next tick on the box tries the item on
    // again and refreshes the grid.
    if (state.price == 0)
        show_equip_action(state);
    else
        show_purchase_action(state);
}

}  // namespace

int run_item_store(game_controls& controls, sound_engine& sound, const localization& texts, Ui::Scene& scene,
                   int category, const store_views& views)
{
    item_store_screen screen;
    build(screen, texts, scene, category, views);
    tick_state& state = screen.state;
    // bind copies its arguments, so state and display go in by reference; with copies the loop
    // would not see what the tick selected. The prompts are copied, so build must have filled them
    // by now.
    const dialog_tick tick =
        boost::bind(&item_select_tick, boost::placeholders::_1, boost::placeholders::_2, boost::ref(state),
                    boost::ref(screen.display), boost::cref(texts), boost::cref(controls), screen.prompts);
    const int first_item_box = grid_first_box_id + 1;
    for (;;) {
        const int result = dialog_run(*screen.box, controls, sound, tick);
        if (result == page_left_id || result == page_right_id) {
            // Set here as well, because a click can confirm an arrow before the tick has seen it
            // focused.
            state.page_direction = result == page_left_id ? -1 : 1;
            change_item_page(state, screen.display, texts, screen.page_count, *screen.page_counter);
        } else if (result == grid_first_box_id) {
            choose_none_box(screen, controls, sound, texts, scene);
        } else if (result >= first_item_box && result < grid_first_box_id + state.boxes_per_page) {
            choose_item_box(screen, result - first_item_box, controls, sound, texts, scene);
        } else if (result == action_button_id) {
            // A direction still set means that an arrow had the focus at the last tick, so the
            // action button turns the page instead of buying.
            if (state.page_direction != 0)
                change_item_page(state, screen.display, texts, screen.page_count, *screen.page_counter);
            else
                confirm_purchase(*screen.box, state, screen.display, controls, sound, texts, scene);
        } else if (result == dialog_back_id) {
            break;
        }
    }
    // Try-ons and undressings that were not confirmed are reverted first, so that store_body_parts
    // runs on a preview without them.
    state.preview->undo_try_on(state.slot);
    state.preview->restore_taken_off();
    state.preview->store_body_parts(state.slot);
    return category;
}

}  // namespace tal
