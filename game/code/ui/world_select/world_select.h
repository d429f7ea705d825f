#pragma once

namespace tal {

class save_game_data;

inline constexpr int world_count = 4;

// True while none of the world's four level slots is unlocked in the save slot.
bool world_is_locked(const save_game_data* slot, int world);

}  // namespace tal
