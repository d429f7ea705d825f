/*
 * Makes and fills the controls of one save slot's entry. add_save_slot_entry places them once,
 * without text; fill_save_slot_entry can be repeated whenever the slot changes. Both of its paths
 * set every text and both icons, so nothing of the earlier state stays visible.
 */
#include <cstdio>

#include "Ui/TextLayout/Format.h"
#include "services/localization/localization.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "ui/file_select/file_select.h"

namespace tal {

namespace {

constexpr float entry_spacing = 130.0f;
constexpr int text_width = 500;
constexpr std::uint32_t anchored_left = 1;

Ostrel::Ui::Xfm2 placed(float x, float y)
{
    Ostrel::Ui::Xfm2 transform = Ostrel::Ui::IdentityXfm2();
    transform.t = {x, y};
    return transform;
}

Ostrel::TextLayout left_aligned(const char* text, const screen_font& font)
{
    return lay_out(text, font, text_width, Ostrel::Format::kAlignLeft, anchored_left);
}

}  // namespace

save_slot_entry add_save_slot_entry(dialog& box, int slot)
{
    // Lower rows have smaller y: slots 0, 1 and 2 give 0, -130 and -260, which puts their buttons
    // at 130, 0 and -130.
    const float row = -entry_spacing * float(slot);
    save_slot_entry entry;
    entry.button = add_button(box, Ostrel::Image::GetByName("fileEntry.image"), {},
                              Ostrel::Image::GetByName("fileEntry_disabled.image"));
    // Ids 5, 6 and 7; the file select subtracts first_entry_id to get the slot back.
    entry.button->SetId(first_entry_id + slot);
    entry.button->SetPosition(0.0f, 130.0f + row);
    entry.clock_icon = add_image(box, Ostrel::Image::GetByName("tinyIcon_clock.image"), placed(50.0f, 100.0f + row));
    entry.coins_icon = add_image(box, Ostrel::Image::GetByName("tinyIcon_coins.image"), placed(-200.0f, 100.0f + row));
    entry.name = add_free_text(box, {}, 0.0f, 140.0f + row);
    entry.coins = add_free_text(box, {}, -170.0f, 100.0f + row);
    entry.time = add_free_text(box, {}, 70.0f, 100.0f + row);
    return entry;
}

void fill_save_slot_entry(int slot, int& empty_slots, const save_slot_entry& entry, const localization& texts,
                          const screen_fonts& fonts)
{
    const save_game_data* data = get_save_slot(slot);
    if (slot_is_new(data)) {
        entry.button->SetText(lay_out_centred(localize(&texts, "main_new_game"), fonts.small, text_width));
        entry.clock_icon->SetAlpha(0.0f);
        entry.coins_icon->SetAlpha(0.0f);
        // Added on every fill, so filling the same new slot twice would count it twice. Refill an
        // entry only when its slot has changed.
        ++empty_slots;
        entry.name->SetText(left_aligned("", fonts.xs));
        entry.coins->SetText(left_aligned("", fonts.xxs));
        entry.time->SetText(left_aligned("", fonts.xxs));
        return;
    }
    // Clears the new-game text that an earlier fill may have left; a started slot shows its title
    // in entry.name instead.
    entry.button->SetText(lay_out_centred("", fonts.small, text_width));
    char name[32];
    // Slots count from 0 but are shown from 1, so slot 2 reads "Save 3".
    std::snprintf(name, sizeof name, "Save %d", slot + 1);
    entry.name->SetText(lay_out_centred(name, fonts.xs, text_width));
    entry.coins->SetText(left_aligned(grouped_digits(slot_coins(data)).c_str(), fonts.xxs));
    entry.time->SetText(left_aligned(hours_minutes(slot_play_time(data)).c_str(), fonts.xxs));
    // Needed when a new slot has been copied into: its icons were made transparent before.
    entry.clock_icon->SetAlpha(1.0f);
    entry.coins_icon->SetAlpha(1.0f);
}

}  // namespace tal
