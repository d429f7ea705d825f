/*
 * Passes the store's calls on to a real wardrobe whose two callbacks do nothing, so worn items are
 * tracked without models. The constructor brings the wardrobe in line with the slot, and the calls
 * after it are given the slot each time.
 */
#include "game/ui/store_rig/fake_character.h"

#include "services/items/items.h"
#include "services/save_data/save_game_data.h"

namespace uitest {

fake_character::fake_character(const tal::save_game_data* slot)
    : m_wardrobe({[](const tal::item_record&) {}, [](std::size_t) {}}),
      m_species(tal::slot_species(slot))
{
    // Body parts lie in the body category species after species: with 10 parts each, part 3 of
    // species 2 is item 23 and sets bit 3.
    for (int part = 0; part < tal::parts_per_species(); ++part)
        if ((tal::slot_item_state(slot, tal::body_category, m_species * tal::parts_per_species() + part) &
             tal::item_worn) != 0)
            m_wardrobe.shown_parts |= 1u << part;
    for (int category = 0; category < 6; ++category)
        for (int item = 0; item < tal::item_count(category); ++item)
            if ((tal::slot_item_state(slot, category, item) & tal::item_worn) != 0)
                m_wardrobe.put_on(category, item, *tal::get_item(category, item));
}

int fake_character::try_on(tal::save_game_data* slot, int category, int item)
{
    // Logged before the wardrobe answers, so the log holds the attempt whatever try_on returns.
    tried.push_back({category, item});
    return m_wardrobe.try_on(slot, category, item);
}

void fake_character::take_off_category(tal::save_game_data* slot, int category)
{
    m_wardrobe.take_off_category(slot, category);
}

void fake_character::undo_try_on(tal::save_game_data* slot)
{
    m_wardrobe.undo_try_on(slot);
}

void fake_character::restore_taken_off()
{
    m_wardrobe.restore_taken_off();
}

void fake_character::forget_taken_off(tal::save_game_data* slot)
{
    m_wardrobe.forget_taken_off(slot);
}

void fake_character::equip_last(tal::save_game_data* slot)
{
    m_wardrobe.equip_last(slot);
}

void fake_character::store_body_parts(tal::save_game_data* slot)
{
    // The species is the one read at construction; a later change in the slot is not seen here.
    m_wardrobe.store_body_parts(slot, m_species);
    body_parts_stored = true;
}

}  // namespace uitest
