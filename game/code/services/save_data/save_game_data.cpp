/*
 * Builds a default slot and gives access to its fields and item grid. Setters store species and
 * skin as given; the getters clamp them on each call, and limit_species_and_skin writes the
 * clamped values back. The grid is one flat vector with a row of largest_item_count() cells per
 * category, which the constructor and the item accessors index alike.
 */
#include "services/save_data/save_game_data.h"

#include <algorithm>

#include "services/items/items.h"

namespace tal {

save_game_data::save_game_data()
    : items(static_cast<std::size_t>(item_category_count() * largest_item_count()), 0),
      levels(level_record_count)
{
    // The default animal, species 3, comes with its body.
    for (int part = 0; part < 10; ++part)
        items[static_cast<std::size_t>(body_category * largest_item_count() + 10 * 3 + part)] = item_worn;
}

float slot_sfx_volume(const save_game_data* slot)
{
    return slot->sfx_volume;
}

void set_slot_sfx_volume(save_game_data* slot, float volume)
{
    slot->sfx_volume = volume;
}

float slot_music_volume(const save_game_data* slot)
{
    return slot->music_volume;
}

void set_slot_music_volume(save_game_data* slot, float volume)
{
    slot->music_volume = volume;
}

int slot_species(const save_game_data* slot)
{
    return std::clamp(slot->species, 0, species_count() - 1);
}

void set_slot_species(save_game_data* slot, int species)
{
    slot->species = species;
}

int slot_skin(const save_game_data* slot)
{
    // The upper bound depends on the species, so the same stored skin can read differently after a
    // species change.
    return std::clamp(slot->skin, 0, skin_count(slot_species(slot)) - 1);
}

void set_skin(save_game_data* slot, int skin)
{
    slot->skin = skin;
}

void limit_species_and_skin(save_game_data& slot)
{
    slot.species = slot_species(&slot);
    slot.skin = slot_skin(&slot);
}

void limit_body_parts(save_game_data& slot)
{
    // Body items lie in equal blocks, one per species: item / parts names the species and item %
    // parts the part. With 10 parts and own species 3, a worn item 27 moves to 3 * 10 + 7 = 37.
    const int parts = item_count(body_category) / species_count();
    const int own = slot_species(&slot);
    for (int item = 0; item < item_count(body_category); ++item) {
        const int state = slot_item_state(&slot, body_category, item);
        if (item / parts == own || (state & item_worn) == 0)
            continue;
        // Only the worn bit moves; owned and seen bits stay on both items, so a state of 5 becomes
        // 1 here.
        set_slot_item_state(&slot, body_category, item, state & ~item_worn);
        const int own_part = own * parts + item % parts;
        set_slot_item_state(&slot, body_category, own_part,
                            slot_item_state(&slot, body_category, own_part) | item_worn);
    }
}

bool slot_is_new(const save_game_data* slot)
{
    return slot->play_time == -1;
}

void mark_slot_started(save_game_data* slot)
{
    slot->play_time = 0;
}

int slot_play_time(const save_game_data* slot)
{
    return std::max(slot->play_time, 0);
}

int slot_coins(const save_game_data* slot)
{
    return slot->coins;
}

void slot_spend_coins(save_game_data* slot, int price)
{
    // The balance is not compared with the price here; that is left to the caller.
    slot->coins -= price;
}

int slot_item_state(const save_game_data* slot, int category, int item)
{
    // Neither index is checked: an item at or past largest_item_count() would land in a later
    // category's row.
    return slot->items[static_cast<std::size_t>(category * largest_item_count() + item)];
}

void set_slot_item_state(save_game_data* slot, int category, int item, int bits)
{
    slot->items[static_cast<std::size_t>(category * largest_item_count() + item)] = bits;
}

void copy_slot(const save_game_data* from, save_game_data* to)
{
    *to = *from;
}

void erase_slot(save_game_data* slot)
{
    const save_game_data fresh;
    // Assigning in place keeps the object and its shared ownership, so pointers to the slot stay
    // valid and see the defaults.
    copy_slot(&fresh, slot);
}

boost::shared_ptr<save_game_data> make_save_game_data(re::binary_reader* reader)
{
    // Owned before reading starts, so a reader that throws midway frees the half-read slot.
    boost::shared_ptr<save_game_data> slot(new save_game_data);
    if (reader)
        read_save_game_data(*reader, *slot);
    return slot;
}

}  // namespace tal
