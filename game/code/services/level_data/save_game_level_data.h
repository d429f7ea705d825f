#pragma once
// What one level run may change in its slot: the run's coins, time and item unlocks, applied to
// the slot and the level's record in one step at the end of the run, and the content volumes the
// player's animal needs, mounted for as long as the run lives.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "services/items/items.h"
#include "services/save_data/save_game_data.h"
#include "services/volumes/data_volume.h"

namespace tal {

class save_game_level_data {
public:
    static bool committed(const save_game_level_data* data) { return data->m_committed != 0; }

    boost::shared_ptr<save_game_data> slot;
    // Null when the slot had no record left for the level.
    level_record* record = nullptr;
    std::int32_t run_time = 0;
    std::int32_t run_coins = 0;
    std::int32_t unlocks = 0;  // random clothing unlocks earned
    std::int32_t second_value = 0;
    std::vector<boost::shared_ptr<data_volume>> volumes;

private:
    friend void commit_level_result(save_game_level_data* data, bool completed);
    std::uint8_t m_committed = 0;
};

int level_coins(const save_game_level_data* data);
void set_level_coins(save_game_level_data* data, int coins);
void add_level_time(save_game_level_data* data, int time);
void add_level_unlocks(save_game_level_data* data, int unlocks);

// Adds the run's coins and time to the slot; for a completed run also keeps the level's bests
// (a best time of 0 is none yet); then grants the earned unlocks to random locked clothing.
// Applied once: a run without a record, or one already committed, changes nothing.
void commit_level_result(save_game_level_data* data, bool completed);

// Species 3 and its first skin when the data has no slot.
const char* level_character_model(const save_game_level_data* data);
const char* level_skin_texture(const save_game_level_data* data);
// The first worn chip, or -1.
int level_equipped_chip(const save_game_level_data* data);
// Calls the function with every worn item and its category, in catalogue order. An empty
// function throws boost::bad_function_call.
void for_each_equipped_item(const save_game_level_data* data,
                            const boost::function<void(const item_record&, int)>& function);

// The content volumes a run with the slot's animal and worn items mounts, in order: the skin, the
// species, each worn clothing item and each worn body part.
std::vector<std::string> level_volume_names(const save_game_data* slot);

// Finds or claims the slot's record of the scene, leaving its locked flag as it is, and mounts the
// run's volumes, waiting for them with the loading animation. A volume that fails to load throws
// its error.
boost::shared_ptr<save_game_level_data> make_save_game_level_data(const boost::shared_ptr<save_game_data>& slot,
                                                                  const char* scene_name);

}  // namespace tal
