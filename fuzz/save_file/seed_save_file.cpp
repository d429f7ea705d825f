// Writes save images into a folder, as the fuzz target's first corpus: three fresh slots, and
// slots with progress (an animal, coins, play time, bought items and level records).

#include <string>

#include "Win/CardSave/CardSave.h"
#include "seed_folder.h"
#include "services/save/save_slots.h"

namespace {

void save(const std::string& folder, const std::string& name)
{
    Ostrel::CardSave::Image image;
    Ostrel::CardSave::WriteAll(image);
    seed::Write(folder, name, image.Data(), image.Size());
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string folder = seed::Folder(argc, argv);
    save(folder, "fresh.svd");
    for (int index = 0; index < tal::save_slot_count; ++index) {
        tal::save_game_data* slot = tal::get_save_slot(index);
        tal::set_slot_species(slot, index);
        tal::set_skin(slot, index + 2);
        tal::mark_slot_started(slot);
        slot->play_time = 3600 * (index + 1);
        slot->coins = 150 * index;
        slot->music_volume = 0.5f;
        tal::set_slot_item_state(slot, 0, index, tal::item_owned | tal::item_worn);
        tal::level_record* record = tal::claim_level_record(slot, "Level_HoppelHouse_01.lvl.scene");
        record->best_coins = 40;
        record->best_time = 5000;
        tal::unlock_slot_level(slot, "Level_HoppelHouse_02.lvl.scene");
    }
    save(folder, "progress.svd");
    return 0;
}
