#pragma once
// One save slot: the player's settings, animal, money, play time, the state of every catalogue
// item and one record per level played.

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

namespace re {
class binary_reader;
class binary_writer;
}  // namespace re

namespace tal {

// Item grid cell bits.
enum item_state : std::int32_t {
    item_owned = 1,
    item_seen = 2,  // set by the store screens
    item_worn = 4,
};

inline constexpr int level_record_count = 32;
inline constexpr float default_volume = 1.0f;
inline constexpr int scene_name_size = 256;

struct level_record {
    char scene_name[scene_name_size] = {};  // NUL-terminated; empty in a record not yet claimed
    std::int32_t best_coins = 0;
    std::int32_t second_best = 0;
    std::int32_t best_time = 0;  // 0: none yet
    std::uint8_t locked = 1;
};

class save_game_data : public boost::enable_shared_from_this<save_game_data> {
public:
    save_game_data();

    float sfx_volume = default_volume;
    float music_volume = default_volume;
    std::int32_t species = 3;
    std::int32_t skin = 0;
    std::int32_t play_time = -1;  // -1: never started
    std::int32_t coins = 4200;
    std::int32_t reserved = 0;  // kept and saved unchanged
    // Cell category x largest_item_count() + item.
    std::vector<std::int32_t> items;
    std::vector<level_record> levels;
};

float slot_sfx_volume(const save_game_data* slot);
void set_slot_sfx_volume(save_game_data* slot, float volume);
float slot_music_volume(const save_game_data* slot);
void set_slot_music_volume(save_game_data* slot, float volume);
// Limited to the species there are (and below, to 0, so that a damaged value names one).
int slot_species(const save_game_data* slot);
void set_slot_species(save_game_data* slot, int species);
// Limited to the skins of the slot's species.
int slot_skin(const save_game_data* slot);
void set_skin(save_game_data* slot, int skin);
// Brings stored values into range, so that they always name a species and one of its skins.
void limit_species_and_skin(save_game_data& slot);
// A body part worn from another species is worn as the same part of the slot's own species, so
// that the avatar's body always fits its species' rig.
void limit_body_parts(save_game_data& slot);
bool slot_is_new(const save_game_data* slot);
void mark_slot_started(save_game_data* slot);
// 0 for a slot never started.
int slot_play_time(const save_game_data* slot);
int slot_coins(const save_game_data* slot);
void slot_spend_coins(save_game_data* slot, int price);
int slot_item_state(const save_game_data* slot, int category, int item);
void set_slot_item_state(save_game_data* slot, int category, int item, int bits);

// The record of the scene, or null. Only names shorter than scene_name_size can have one.
const level_record* find_level_record(const save_game_data* slot, const char* scene_name);
// The record of the scene, claiming the first unclaimed one for it; null when all are taken.
level_record* claim_level_record(save_game_data* slot, const char* scene_name);
// True when the slot has no record of the scene.
bool slot_level_locked(const save_game_data* slot, const char* scene_name);
int slot_level_best_coins(const save_game_data* slot, const char* scene_name);
int slot_level_best_time(const save_game_data* slot, const char* scene_name);
void unlock_slot_level(save_game_data* slot, const char* scene_name);

void copy_slot(const save_game_data* from, save_game_data* to);
void erase_slot(save_game_data* slot);

// The serial form: integers 32-bit little-endian, texts a u32 length and their bytes. Reading
// takes the record and cell counts from the data, so the slot may come out with other counts
// than a default one; a stream that ends early throws re::xstream_error. Values a damaged file
// may hold are brought into range as they are read: species and skin are limited, a volume that
// is not a number is the default and others are clamped to [0, 1], negative coins (the slot's and
// a record's best) read as 0, a play time below -1 (never started) reads as 0, and body parts are
// limited to the slot's species.
void write_save_game_data(re::binary_writer& writer, const save_game_data& slot);
void read_save_game_data(re::binary_reader& reader, save_game_data& slot);

// A default slot, read from the reader over the defaults when one is given.
boost::shared_ptr<save_game_data> make_save_game_data(re::binary_reader* reader = nullptr);

}  // namespace tal
