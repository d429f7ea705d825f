/*
 * Keeps a run's coins, time and unlocks apart from the save slot until commit_level_result adds
 * them to the slot and the level's record. make_save_game_level_data sets a run up: it claims the
 * record, derives volume names from the slot's species, skin and worn items, and keeps the mounted
 * volumes in the data. The setters touch only the run's own fields. Item state is read from the
 * slot as bit flags, by category and index.
 */
#include "services/level_data/save_game_level_data.h"

#include <algorithm>
#include <cstdint>

#include "Win/Hash/Random.h"

namespace tal {

namespace {

// A slot that has gathered close to the largest count stays there rather than wrapping round.
std::int32_t saturated_sum(std::int32_t a, std::int32_t b)
{
    // Widened to 64 bits before adding, so the sum itself cannot overflow: 2147483000 + 1000 gives
    // 2147484000, which is clamped to 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{a} + b, INT32_MIN, INT32_MAX));
}

bool is_locked_clothing(const save_game_data* slot, int category, int item)
{
    return (slot_item_state(slot, category, item) & item_owned) == 0;
}

// Must visit the same items with the same test as unlock_nth_locked_clothing, so that each n from
// 0 to the count less one finds an item there.
int count_locked_clothing(const save_game_data* slot)
{
    int locked = 0;
    for (int category = 0; category < item_category_count(); ++category)
        if (is_wearable_category(category))
            for (int item = 0; item < item_count(category); ++item)
                locked += is_locked_clothing(slot, category, item);
    return locked;
}

void unlock_nth_locked_clothing(save_game_data* slot, int n)
{
    for (int category = 0; category < item_category_count(); ++category) {
        if (!is_wearable_category(category))
            continue;
        for (int item = 0; item < item_count(category); ++item) {
            // n falls only on locked items, because && skips the decrement for the others. With n
            // = 2 the first two locked items take it to 0 and the third is unlocked.
            if (is_locked_clothing(slot, category, item) && n-- == 0) {
                // The owned bit is added to the present state so that the item's other bits
                // survive.
                set_slot_item_state(slot, category, item, slot_item_state(slot, category, item) | item_owned);
                return;
            }
        }
    }
}

bool is_worn(const save_game_data* slot, int category, int item)
{
    return (slot_item_state(slot, category, item) & item_worn) != 0;
}

}  // namespace

int level_coins(const save_game_level_data* data)
{
    return data->run_coins;
}

void set_level_coins(save_game_level_data* data, int coins)
{
    data->run_coins = coins;
}

void add_level_time(save_game_level_data* data, int time)
{
    data->run_time = saturated_sum(data->run_time, time);
}

void add_level_unlocks(save_game_level_data* data, int unlocks)
{
    data->unlocks = saturated_sum(data->unlocks, unlocks);
}

void commit_level_result(save_game_level_data* data, bool completed)
{
    level_record* record = data->record;
    save_game_data* slot = data->slot.get();
    // Tested before anything is written, so a repeated call cannot add the coins and time twice.
    if (!record || !slot || data->m_committed)
        return;
    slot->coins = saturated_sum(slot->coins, data->run_coins);
    slot->play_time = saturated_sum(slot->play_time, data->run_time);
    if (completed) {
        // With no best yet (0) a run of 95 is stored; after that 120 leaves it alone and 80
        // replaces it. Lower is better here, while the two values below keep the larger.
        if (record->best_time <= 0 || data->run_time < record->best_time)
            record->best_time = data->run_time;
        record->best_coins = std::max(record->best_coins, data->run_coins);
        record->second_best = std::max(record->second_best, data->second_value);
    }
    // Counted once and lowered with each grant, since a grant unlocks exactly one item. The test
    // for locked > 0 also keeps the modulo from dividing by zero: three unlocks with two items
    // locked grant two and stop.
    int locked = count_locked_clothing(slot);
    for (int granted = 0; locked > 0 && granted < data->unlocks; ++granted, --locked)
        unlock_nth_locked_clothing(slot, Ostrel::Random() % locked);
    data->m_committed = 1;
}

const char* level_character_model(const save_game_level_data* data)
{
    return character_model_name(data->slot ? slot_species(data->slot.get()) : 3);
}

const char* level_skin_texture(const save_game_level_data* data)
{
    if (!data->slot)
        return skin_texture_name(3, 0);
    return skin_texture_name(slot_species(data->slot.get()), slot_skin(data->slot.get()));
}

int level_equipped_chip(const save_game_level_data* data)
{
    if (!data->slot)
        return -1;
    for (int chip = 0; chip < item_count(chip_category); ++chip)
        if (is_worn(data->slot.get(), chip_category, chip))
            return chip;
    return -1;
}

void for_each_equipped_item(const save_game_level_data* data,
                            const boost::function<void(const item_record&, int)>& function)
{
    // Checked before the data, so an empty function throws even when there is nothing to visit.
    if (function.empty())
        boost::throw_exception(boost::bad_function_call());
    if (!data->record || !data->slot)
        return;
    for (int category = 0; category < item_category_count(); ++category)
        for (int item = 0; item < item_count(category); ++item)
            if (is_worn(data->slot.get(), category, item))
                function(*get_item(category, item), category);
}

std::vector<std::string> level_volume_names(const save_game_data* slot)
{
    const int species = slot_species(slot);
    // The dashes at positions 5 and 6 become the species and skin digits: species 2 with skin 7
    // gives "skin_27.vol" and "ch_2.vol". One character each is enough only while both stay below
    // 10.
    std::string skin = "skin_--.vol";
    skin[5] = static_cast<char>('0' + species);
    skin[6] = static_cast<char>('0' + slot_skin(slot));
    std::string body = "ch_-.vol";
    body[3] = static_cast<char>('0' + species);
    std::vector<std::string> names = {skin, body};
    // Clothing names carry the category and no species, whereas the body parts below carry the
    // species. Worn items of other categories add no volume.
    for (int category = 0; category < item_category_count(); ++category)
        if (is_wearable_category(category))
            for (int item = 0; item < item_count(category); ++item)
                if (is_worn(slot, category, item))
                    names.push_back(std::string("cac_") + item_category_name(category) + "_" +
                                    get_item(category, item)->id + ".vol");
    for (int part = 0; part < item_count(body_category); ++part)
        if (is_worn(slot, body_category, part))
            names.push_back("ch_" + std::to_string(species) + "_" + get_item(body_category, part)->id + ".vol");
    return names;
}

boost::shared_ptr<save_game_level_data> make_save_game_level_data(const boost::shared_ptr<save_game_data>& slot,
                                                                  const char* scene_name)
{
    boost::shared_ptr<save_game_level_data> data(new save_game_level_data);
    data->slot = slot;
    data->record = claim_level_record(slot.get(), scene_name);
    // If a volume throws, the data goes out of scope and releases its hold on those already
    // mounted.
    for (const std::string& name : level_volume_names(slot.get()))
        data->volumes.push_back(make_data_volume(name));
    return data;
}

}  // namespace tal
