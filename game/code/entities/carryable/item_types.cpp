/*
 * Finds an item's row in one constant table, by name or by text.
 */
#include "entities/carryable/item_types.h"

namespace tal {

namespace {

// A new item needs a row here and a value in item_kind. Texts must differ, because both searches
// stop at the first match.
const item_type item_types[] = {
    {"pickup_crystal_red", item_crystal_red, "Crystal_Red.model"},
    {"pickup_crystal_green", item_crystal_green, "Crystal_Green.model"},
    {"pickup_crystal_blue", item_crystal_blue, "Crystal_Blue.model"},
    {"pickup_crystal_yellow", item_crystal_yellow, "Crystal_Yellow.model"},
    {"pickup_cannonball", item_cannonball, "Cannon_Ball.model"},
    {"pickup_cauldron", item_cauldron, "Cauldron.model"},
};

}  // namespace

int item_kind_of(const re::name& type)
{
    for (const item_type& each : item_types)
        if (type == re::name(each.text))
            return each.kind;
    return no_item;
}

// The result points into the table, so callers must not free it.
const item_type* find_item_type(const std::string& text)
{
    for (const item_type& each : item_types)
        if (text == each.text)
            return &each;
    return nullptr;
}

}  // namespace tal
