/*
 * Tells whether a kind is equipment by comparing it with a short list built on the first call.
 */
#include "world/factory_adapters/prop_adapters.h"

namespace tal {

bool is_equipment_kind(const re::name& kind)
{
    static const re::name equipment[] = {"hammer", "umbrella", "anvil4d", "random_clothing"};
    for (const re::name& equipped : equipment)
        if (kind == equipped)
            return true;
    return false;
}

}  // namespace tal
