/*
 * Switches the row of the file select between two states: the erase and copy buttons, or a prompt
 * in their place. Each switch also renews the links around the row, so that navigation follows
 * what is enabled.
 */
#include "services/localization/localization.h"
#include "ui/file_select/file_select.h"

namespace tal {

namespace {

// 5 + 2 = 7, the third and lowest entry. It must change together with the number of slots.
constexpr int last_entry_id = first_entry_id + 2;
constexpr int caption_width = 200;

void set_caption(button_control& button, const screen_font& xs, const char* text)
{
    button.SetText(lay_out_centred(text, xs, caption_width));
}

// Down from the last entry reaches the first enabled action button, or stays.
void link_last_entry(dialog& box, int down)
{
    dialog_link(box, last_entry_id, last_entry_id - 1, down, last_entry_id, last_entry_id);
}

}  // namespace

void update_copy_erase_buttons(dialog& box, int empty_slots, const screen_font& xs, const localization& texts,
                               const file_select_row& row)
{
    // With 0 empty slots only erase is enabled, with 1 or 2 both are, and with 3 neither is.
    constexpr int slot_count = 3;
    row.erase->SetEnabled(empty_slots < slot_count);
    row.copy->SetEnabled(empty_slots > 0 && empty_slots < slot_count);
    set_caption(*row.erase, xs, row.erase->IsEnabled() ? localize(&texts, "main_erase") : "");
    set_caption(*row.copy, xs, row.copy->IsEnabled() ? localize(&texts, "main_copy") : "");

    const bool erase = row.erase->IsEnabled();
    const bool copy = row.copy->IsEnabled();
    // A disabled neighbour is replaced by the button's own id: with no empty slot, right from
    // erase stays on erase.
    dialog_link(box, erase_button_id, last_entry_id, erase_button_id, erase_button_id,
                copy ? copy_button_id : erase_button_id);
    dialog_link(box, copy_button_id, last_entry_id, copy_button_id, erase ? erase_button_id : copy_button_id,
                copy_button_id);
    link_last_entry(box, erase ? erase_button_id : copy ? copy_button_id : last_entry_id);
    row.prompt->SetText(lay_out_centred("", xs, 300));
}

void show_slot_prompt(dialog& box, const screen_font& xs, const localization& texts, const char* key,
                      const file_select_row& row)
{
    for (const boost::shared_ptr<button_control>& button : {row.erase, row.copy}) {
        button->SetEnabled(false);
        set_caption(*button, xs, "");
    }
    row.prompt->SetText(lay_out_centred(localize(&texts, key), xs, 500));
    // The two buttons keep their own links, but the last entry no longer leads down to them.
    link_last_entry(box, last_entry_id);
}

}  // namespace tal
