#pragma once
// The six kinds of carryable item, by the number an item reports and by the type text that names
// it in the level's data and in a resting item's reaction.

#include <string>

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

struct item_type {
    const char* text;
    int kind;
    const char* model_file;
};

// The kind a reaction's name gives; no_item for any other name.
int item_kind_of(const re::name& type);

// The type the level's text names, compared byte for byte; null for any other text.
const item_type* find_item_type(const std::string& text);

}  // namespace tal
