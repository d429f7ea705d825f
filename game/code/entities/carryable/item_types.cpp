#include "entities/carryable/item_types.h"

#include <utility>

namespace tal {

namespace {

const std::pair<re::name, int> item_type_texts[] = {
    {re::name("pickup_crystal_red"), item_crystal_red},   {re::name("pickup_crystal_green"), item_crystal_green},
    {re::name("pickup_crystal_blue"), item_crystal_blue}, {re::name("pickup_crystal_yellow"), item_crystal_yellow},
    {re::name("pickup_cannonball"), item_cannonball},     {re::name("pickup_cauldron"), item_cauldron},
};

}  // namespace

int item_kind_of(const re::name& type)
{
    for (const auto& [text, kind] : item_type_texts)
        if (type == text)
            return kind;
    return no_item;
}

}  // namespace tal
