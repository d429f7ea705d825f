#pragma once
// What level_walk's output tells of loot: the dog's health as it changed, and whether it healed
// after being hurt (only a fruit heals; a respawn after a death starts again at half health).

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace talvenor_script {

// The avatar's health each time level_walk reported it changed, in order.
inline std::vector<int> health_reports(const std::string& output)
{
    std::vector<int> health;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        int step = 0, value = 0;
        if (std::sscanf(line.c_str(), "step %d: health %d", &step, &value) == 2)
            health.push_back(value);
    }
    return health;
}

// Whether the health, once below full, later rose from a living value.
inline bool healed_after_hurt(const std::vector<int>& health)
{
    std::size_t hurt = 0;
    while (hurt < health.size() && health[hurt] >= 100)
        ++hurt;
    for (std::size_t i = hurt + 1; i < health.size(); ++i)
        if (health[i] > health[i - 1] && health[i - 1] > 0)
            return true;
    return false;
}

}  // namespace talvenor_script
