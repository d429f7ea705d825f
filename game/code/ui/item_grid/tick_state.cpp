/*
 * Gives the store's action button one of four messages. Each show function picks an image, a
 * caption and a hint from the state and hands them to show_action, which adds the parts that all
 * four share. set_store_captions has to run first, because the captions start out empty; the
 * images and hints must be put into the state by the screen.
 */
#include "ui/item_grid/tick_state.h"

#include "services/localization/localization.h"

namespace tal {

namespace {

void show_action(tick_state& state, const Ostrel::Reference<Ostrel::Image>& image, const std::string& caption,
                 const std::string& hint)
{
    set_action_button(*state.action_button, image, caption.c_str(), state.action_position, *state.hint_text,
                      hint.c_str(), state.font, *state.confirm_prompt);
}

}  // namespace

void set_store_captions(tick_state& state, const localization& texts)
{
    state.equip_caption = localize(&texts, "equip_lbl");
    state.purchase_caption = localize(&texts, "purchase");
    state.equipped_caption.clear();
    state.page_caption = localize(&texts, "select");
}

void show_equip_action(tick_state& state)
{
    show_action(state, state.action_image, state.equip_caption, state.owned_hint);
}

void show_purchase_action(tick_state& state)
{
    show_action(state, state.action_image, state.purchase_caption, state.buy_hint);
}

void show_equipped_action(tick_state& state)
{
    show_action(state, state.empty_image, state.equipped_caption, state.equipped_caption);
    // This must follow show_action, which shows the prompt each time; the other way round the
    // prompt would stay visible.
    state.confirm_prompt->SetAlpha(0.0f);
}

void show_page_action(tick_state& state)
{
    show_action(state, state.action_image, state.page_caption, state.page_hint);
}

}  // namespace tal
