// Loot in play, through the real level: in the Hoppel house's second level the dog is hurt, beats
// a juicer that scatters coins and fruit, takes them back to full health, breaks the yard's crate
// for its coins and takes the level coin.

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "campaign_level.h"

namespace talvenor_script {
namespace {

// From the start up the hallway into the agent's hug (the dog comes back with half its health),
// back to the doorway of the annex and into the red juicer's path; three blows knock it down.
// The loot lands behind the dog: a sweep round it takes two fruits and some coins. Then along
// the annex's near side, through the doorway into the yard and up its left side to the crate,
// struck from the side nearest the start; its coins fall behind the dog. Last, down the yard and
// through its doorway, up the hallway with a jump onto the landing, to the level coin.
walk_keys hoppel_house_two()
{
    walk_keys keys;
    keys.walk("sa", 90).wait(75).walk("wd", 90).walk("wa", 70).walk("sa", 35).wait(30).walk("wa", 40);
    for (int blow = 0; blow < 3; ++blow)
        keys.tap("p", 20);
    keys.wait(30).walk("s", 30).walk("sd", 25).walk("d", 20).walk("w", 25).walk("wa", 25);
    keys.walk("wd", 48).walk("sd", 160).walk("sa", 340).walk("sd", 60).walk("sa", 18).walk("s", 3);
    for (int blow = 0; blow < 3; ++blow)
        keys.tap("p", 30);
    keys.walk("s", 15).walk("w", 60).walk("wd", 330).walk("wa", 82).walk("sa", 150).jump("sa", 30, 50).walk("sa", 200);
    return keys;
}

// What the run printed, line by line: the dog's health and coins as they changed, and where it was
// when its coins last changed.
struct walk_report {
    int hurt = -1;        // the first step below full health
    int healed = -1;      // the first step back at full health after that
    int crate_coins = 0;  // coins taken within reach of the crate
    bool level_coin = false;
};

walk_report read_report(const std::string& output)
{
    constexpr float crate_x = 12, crate_z = 33, reach = 3;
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
            if (std::abs(x - crate_x) < reach && std::abs(z - crate_z) < reach)
                ++report.crate_coins;
        } else if (line.find("level coin taken") != std::string::npos) {
            report.level_coin = true;
        }
    }
    return report;
}

TEST(CampaignLoot, AHurtDogTakesAJuicersFruitBreaksTheCrateAndEndsTheLevel)
{
    const testsupport::ProgramResult result =
        walk_level({"12.vol", "Level_HoppelHouse_02.lvl.scene", hoppel_house_two()});
    ASSERT_EQ(result.status, 0) << result.output;
    const walk_report report = read_report(result.output);
    EXPECT_GT(report.hurt, 0) << result.output;
    // Only the juicer's fruit heals here.
    EXPECT_GT(report.healed, report.hurt) << result.output;
    EXPECT_EQ(report.crate_coins, 3) << result.output;
    EXPECT_TRUE(report.level_coin) << result.output;
}

}  // namespace
}  // namespace talvenor_script
