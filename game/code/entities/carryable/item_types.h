#pragma once
// The six kinds of carryable item, by the number an item reports and by the type text that names
// it in the level's data and in a resting item's reaction.

#include "services/re/name.h"

namespace tal {

enum item_kind : int {
    no_item = 0,
    item_crystal_red = 1,
    item_crystal_green = 2,
    item_crystal_blue = 3,
    item_crystal_yellow = 4,
    item_cannonball = 5,
    item_cauldron = 6,
};

// The kind the type text names; no_item for any other name.
int item_kind_of(const re::name& type);

}  // namespace tal
