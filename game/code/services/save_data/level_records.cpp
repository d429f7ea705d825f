/*
 * Looks up and claims a slot's level records by scene name. The queries go through
 * find_level_record and fall back to locked or 0 without a record, so asking about a level never
 * uses one up; unlocking does claim one.
 */
#include "services/save_data/save_game_data.h"

#include <cstring>

namespace tal {

namespace {

// A stored name may fill all its bytes without a terminator.
std::size_t stored_length(const level_record& record)
{
    return strnlen(record.scene_name, scene_name_size);
}

}  // namespace

const level_record* find_level_record(const save_game_data* slot, const char* scene_name)
{
    const std::size_t length = std::strlen(scene_name);
    // Equal lengths are required before the bytes are compared, so a name that merely begins with
    // another does not match it.
    for (const level_record& record : slot->levels)
        if (stored_length(record) == length && std::memcmp(record.scene_name, scene_name, length) == 0)
            return &record;
    return nullptr;
}

level_record* claim_level_record(save_game_data* slot, const char* scene_name)
{
    if (const level_record* found = find_level_record(slot, scene_name))
        return const_cast<level_record*>(found);
    const std::size_t length = std::strlen(scene_name);
    // The terminator needs a byte too: 255 characters fit, 256 do not.
    if (length == 0 || length >= scene_name_size)
        return nullptr;
    for (level_record& record : slot->levels) {
        if (record.scene_name[0] == 0) {
            // The whole field is cleared because the serial form writes all its bytes, including
            // those after the terminator.
            std::memset(record.scene_name, 0, scene_name_size);
            std::memcpy(record.scene_name, scene_name, length);
            return &record;
        }
    }
    return nullptr;
}

bool slot_level_locked(const save_game_data* slot, const char* scene_name)
{
    const level_record* record = find_level_record(slot, scene_name);
    return !record || record->locked != 0;
}

int slot_level_best_coins(const save_game_data* slot, const char* scene_name)
{
    const level_record* record = find_level_record(slot, scene_name);
    return record ? record->best_coins : 0;
}

int slot_level_best_time(const save_game_data* slot, const char* scene_name)
{
    const level_record* record = find_level_record(slot, scene_name);
    return record ? record->best_time : 0;
}

void unlock_slot_level(save_game_data* slot, const char* scene_name)
{
    // With no record to be had, the unlock is silently dropped.
    if (level_record* record = claim_level_record(slot, scene_name))
        record->locked = 0;
}

}  // namespace tal
