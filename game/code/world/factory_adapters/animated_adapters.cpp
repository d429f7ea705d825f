/*
 * Packs a node's play-trigger properties into one int, OR-ing in a separate bit for each that is
 * true: "Play on Touch" with "Play on Action" gives 1 | 2 = 3.
 */
#include "world/factory_adapters/animated_adapters.h"

namespace tal {

int play_trigger_flags(const Ostrel::EntityData& node)
{
    static const struct {
        const char* property;
        int flag;
    } triggers[] = {{"Play on cauldron", 128}, {"Play on cannon ball", 64}, {"\"Play on\" happens once only", 32},
                    {"Play on Weapon", 8},     {"Play on Hit", 4},          {"Play on Action", 2},
                    {"Play on Touch", 1}};
    int flags = 0;
    for (const auto& trigger : triggers)
        if (get_bool_property(node, trigger.property))
            flags |= trigger.flag;
    return flags;
}

}  // namespace tal
