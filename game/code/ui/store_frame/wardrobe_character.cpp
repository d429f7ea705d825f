/*
 * Tracks what a character wears without drawing it. The constructor rebuilds the worn state from
 * the save slot, and afterwards every try-on call is passed to the wardrobe member, which does the
 * bookkeeping.
 */
#include "ui/store_frame/wardrobe_character.h"

#include "services/items/items.h"
#include "services/save_data/save_game_data.h"

namespace tal {

// The wardrobe's two callbacks are empty because there is no model to update. The species is read
// once here, so a later change in the slot is not followed.
wardrobe_character::wardrobe_character(const save_game_data* slot)
    : m_wardrobe({[](const item_record&) {}, [](std::size_t) {}}),
      m_species(slot_species(slot))
{
    // Body items are stored species after species. With 3 parts each, part 1 of species 2 would be
    // item 2 * 3 + 1 = 7, and it sets bit 1 of shown_parts.
    for (int part = 0; part < parts_per_species(); ++part)
        if ((slot_item_state(slot, body_category, m_species * parts_per_species() + part) & item_worn) != 0)
            m_wardrobe.shown_parts |= 1u << part;
    for (int category = 0; category < 6; ++category)
        for (int item = 0; item < item_count(category); ++item)
            if ((slot_item_state(slot, category, item) & item_worn) != 0)
                m_wardrobe.put_on(category, item, *get_item(category, item));
}

int wardrobe_character::try_on(save_game_data* slot, int category, int item)
{
    return m_wardrobe.try_on(slot, category, item);
}

void wardrobe_character::take_off_category(save_game_data* slot, int category)
{
    m_wardrobe.take_off_category(slot, category);
}

void wardrobe_character::undo_try_on(save_game_data* slot)
{
    m_wardrobe.undo_try_on(slot);
}

void wardrobe_character::restore_taken_off()
{
    m_wardrobe.restore_taken_off();
}

void wardrobe_character::forget_taken_off(save_game_data* slot)
{
    m_wardrobe.forget_taken_off(slot);
}

void wardrobe_character::equip_last(save_game_data* slot)
{
    m_wardrobe.equip_last(slot);
}

void wardrobe_character::store_body_parts(save_game_data* slot)
{
    m_wardrobe.store_body_parts(slot, m_species);
}

}  // namespace tal
