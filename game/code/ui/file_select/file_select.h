#pragma once
// The parts of the file select: one entry per save slot, and the row of the erase and copy
// buttons that a choose-a-slot prompt replaces.

#include <array>
#include <boost/shared_ptr.hpp>

#include "ui/screen_frame/screen_frame.h"

namespace tal {

struct localization;

inline constexpr int first_entry_id = 5;
inline constexpr int erase_button_id = 3;
inline constexpr int copy_button_id = 4;

struct save_slot_entry {
    boost::shared_ptr<button_control> button;
    boost::shared_ptr<image_control> clock_icon;
    boost::shared_ptr<image_control> coins_icon;
    boost::shared_ptr<Ostrel::Ui::VisibleText> name;
    boost::shared_ptr<Ostrel::Ui::VisibleText> coins;
    boost::shared_ptr<Ostrel::Ui::VisibleText> time;
};

struct file_select_row {
    boost::shared_ptr<button_control> erase;
    boost::shared_ptr<button_control> copy;
    boost::shared_ptr<Ostrel::Ui::VisibleText> prompt;
};

// The entry of slot i, its controls made in the dialog, empty.
save_slot_entry add_save_slot_entry(dialog& box, int slot);
// Shows the slot in its entry: "main_new_game" for a slot never started (which the count of
// empty slots takes in), else "Save <i + 1>" with its coins and play time.
void fill_save_slot_entry(int slot, int& empty_slots, const save_slot_entry& entry, const localization& texts,
                          const screen_fonts& fonts);

// The two action buttons as the count of empty slots allows: copy needs an empty slot, and both
// need a started one; the prompt is cleared.
void update_copy_erase_buttons(dialog& box, int empty_slots, const screen_font& xs, const localization& texts,
                               const file_select_row& row);
// The prompt of the key in place of the two buttons, which are disabled and blank.
void show_slot_prompt(dialog& box, const screen_font& xs, const localization& texts, const char* key,
                      const file_select_row& row);

}  // namespace tal
