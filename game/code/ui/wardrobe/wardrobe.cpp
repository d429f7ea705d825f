/*
 * Keeps a dressed character's worn-item list, its models and the mask of shown body parts in step
 * while items are tried on, undone, restored or equipped. Putting an item on clears its covered
 * parts from the mask; taking one off sets them again, and the items still worn then hide theirs
 * once more. The slot's item_worn bit tells an equipped item from a mere try-on, and an equipped
 * one that comes off is remembered until it is restored, put on again or forgotten.
 */
#include "ui/wardrobe/wardrobe.h"

#include <algorithm>
#include <utility>

#include "services/save_data/save_game_data.h"

namespace tal {

namespace {

std::uint32_t hide_mask(const worn_item& worn)
{
    return get_item(worn.category, worn.item)->covered_parts;
}

int state_of(const save_game_data* slot, const worn_item& worn)
{
    return slot_item_state(slot, worn.category, worn.item);
}

}  // namespace

int parts_per_species()
{
    // The division gives the right stride only while every species has the same number of body
    // items.
    return item_count(body_category) / species_count();
}

wardrobe::wardrobe(wardrobe_models models) : m_models(std::move(models)) {}

int wardrobe::try_on(save_game_data* slot, int category, int item)
{
    if (item < 0)
        return 0;
    const int state = slot_item_state(slot, category, item);
    take_off_category(slot, category);
    const item_record& record = *get_item(category, item);
    put_on(category, item, record);
    // An owned item keeps its other bits and costs nothing; an unowned one is worn without any
    // change to its state.
    if ((state & item_owned) != 0) {
        set_slot_item_state(slot, category, item, state | item_seen);
        return 0;
    }
    return record.price;
}

void wardrobe::take_off_category(save_game_data* slot, int category)
{
    const auto found =
        std::find_if(m_worn.begin(), m_worn.end(), [category](const worn_item& w) { return w.category == category; });
    if (found == m_worn.end())
        return;
    // Copied because remove erases the element that found points to.
    const worn_item removed = *found;
    // A mere try-on is not remembered, so after several in a row the equipped item is still the
    // one to restore.
    if ((state_of(slot, removed) & item_worn) != 0)
        m_taken_off = removed;
    shown_parts |= hide_mask(removed);
    remove(std::size_t(found - m_worn.begin()));
    // Runs after the removal so that the item itself no longer counts: if it covered bits 1 and 2
    // and another item covers bit 2, only part 1 shows again.
    rehide_parts(hide_mask(removed));
}

void wardrobe::put_on(int category, int item, const item_record& record)
{
    m_models.put_on(record);
    m_worn.push_back({category, item});
    shown_parts &= ~record.covered_parts;
    // Otherwise forget_taken_off would later unequip an item that is being worn again.
    if (m_taken_off == worn_item{category, item})
        m_taken_off = {};
}

void wardrobe::undo_try_on(save_game_data* slot)
{
    if (m_worn.empty() || (state_of(slot, m_worn.back()) & item_worn) != 0)
        return;
    // Read before remove drops the entry it comes from.
    const std::uint32_t mask = hide_mask(m_worn.back());
    shown_parts |= mask;
    remove(m_worn.size() - 1);
    rehide_parts(mask);
}

void wardrobe::restore_taken_off()
{
    if (m_taken_off == worn_item{})
        return;
    const worn_item item = std::exchange(m_taken_off, {});
    m_models.put_on(*get_item(item.category, item.item));
    m_worn.push_back(item);
    shown_parts &= ~hide_mask(item);
}

void wardrobe::forget_taken_off(save_game_data* slot)
{
    if (m_taken_off == worn_item{})
        return;
    // Only the equipped bit goes; the item stays owned.
    set_slot_item_state(slot, m_taken_off.category, m_taken_off.item, state_of(slot, m_taken_off) & ~item_worn);
    m_taken_off = {};
}

void wardrobe::equip_last(save_game_data* slot)
{
    if (m_worn.empty())
        return;
    const worn_item& last = m_worn.back();
    set_slot_item_state(slot, last.category, last.item, state_of(slot, last) | item_owned | item_seen | item_worn);
}

void wardrobe::rehide_parts(std::uint32_t mask)
{
    for (const worn_item& w : m_worn)
        shown_parts &= ~(mask & hide_mask(w));
}

void wardrobe::store_body_parts(save_game_data* slot, int species) const
{
    const int parts = parts_per_species();
    for (int part = 0; part < parts; ++part) {
        // With 10 parts per species, part 3 of species 2 is item 23.
        const int item = species * parts + part;
        const int state = slot_item_state(slot, body_category, item);
        const bool shown = ((shown_parts >> part) & 1) != 0;
        set_slot_item_state(slot, body_category, item, shown ? state | item_worn : state & ~item_worn);
    }
}

void wardrobe::remove(std::size_t position)
{
    m_worn.erase(m_worn.begin() + std::ptrdiff_t(position));
    m_models.take_off(position);
}

}  // namespace tal
