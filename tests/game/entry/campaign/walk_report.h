#pragma once
// What a level_walk run printed, read line by line: when the dog's health fell and came back, each
// change of its coins with where it was last reported, and whether it took the level coin.

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace talvenor_script {

struct walk_report {
    struct coin_change {
        int step;
        float x, z;  // the last reported position, up to 30 steps old
    };

    int hurt = -1;    // the first step below full health
    int healed = -1;  // the first step back at full health after that
    std::vector<coin_change> coin_changes;
    bool level_coin = false;

    // Coin changes while the dog was last reported within reach of x, z on both axes.
    int coin_changes_near(float x, float z, float reach) const
    {
        int near = 0;
        for (const coin_change& change : coin_changes)
            if (std::abs(change.x - x) < reach && std::abs(change.z - z) < reach)
                ++near;
        return near;
    }
};

inline walk_report read_report(const std::string& output)
{
    walk_report report;
    float x = 0, z = 0;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        int step = 0, value = 0;
        float y = 0;
        if (std::sscanf(line.c_str(), "step %d: at %f %f %f", &step, &x, &y, &z) == 4)
            continue;
        if (std::sscanf(line.c_str(), "step %d: health %d", &step, &value) == 2) {
            if (value < 100 && report.hurt < 0)
                report.hurt = step;
            if (value == 100 && report.hurt >= 0 && report.healed < 0)
                report.healed = step;
        } else if (std::sscanf(line.c_str(), "step %d: coins %d", &step, &value) == 2) {
            report.coin_changes.push_back({step, x, z});
        } else if (line.find("level coin taken") != std::string::npos) {
            report.level_coin = true;
        }
    }
    return report;
}

}  // namespace talvenor_script
