/*
 * Fills the captions of the chips store and switches its action button between a captioned and a
 * blank look. Both looks go through set_action_button with the same controls, so either one
 * replaces the other completely.
 */
#include "ui/chips_select/chips_state.h"

#include "services/localization/localization.h"

namespace tal {

void set_chips_captions(chips_state& state, const localization& texts)
{
    state.equip_caption = localize(&texts, "equip_lbl");
    state.purchase_caption = localize(&texts, "purchase");
    state.select_caption = localize(&texts, "select");
}

void show_chips_action(chips_state& state, const std::string& caption)
{
    set_action_button(*state.action_button, state.action_image, caption.c_str(), state.action_position,
                      *state.hint_text, "", state.font, *state.confirm_prompt);
}

void show_blank_action(chips_state& state)
{
    set_action_button(*state.action_button, state.blank_image, "", state.action_position, *state.hint_text, "",
                      state.font, *state.confirm_prompt);
    // Has to follow set_action_button, which is handed the same prompt and would otherwise leave
    // it visible.
    state.confirm_prompt->SetAlpha(0.0f);
}

}  // namespace tal
