/*
 * Picks out, by exact model name, the two models whose pose gets refreshed.
 */
#include "world/factory_adapters/switch_adapters.h"

namespace tal {

bool refreshes_toggle_pose(const char* model_name)
{
    return std::strcmp(model_name, "Gator") == 0 || std::strcmp(model_name, "Falling_Platform_Wood_01") == 0;
}

}  // namespace tal
