// Loot in play, through the real levels. In the Hoppel house's second level the dog is hurt, beats
// a juicer that scatters coins and fruit, takes them back to full health, breaks the yard's crate
// for its coins and takes the level coin. In a level of each other world (listed by the world's
// test) the dog is hurt and healed by a beaten enemy's fruit on its way to the level coin.

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "campaign_level.h"
#include "world_1_scripts.h"

namespace talvenor_script {
namespace {

// The avatar's health each time level_walk reported it changed, in order.
std::vector<int> health_reports(const std::string& output)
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
bool healed_after_hurt(const std::vector<int>& health)
{
    std::size_t hurt = 0;
    while (hurt < health.size() && health[hurt] >= 100)
        ++hurt;
    for (std::size_t i = hurt + 1; i < health.size(); ++i)
        if (health[i] > health[i - 1] && health[i - 1] > 0)
            return true;
    return false;
}

// The coins taken within reach of the crate, by where the dog last was when its coins changed.
int crate_coins(const std::string& output)
{
    constexpr float crate_x = 12, crate_z = 33, reach = 3;
    int taken = 0;
    float x = 0, y = 0, z = 0;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        int step = 0, coins = 0;
        if (std::sscanf(line.c_str(), "step %d: at %f %f %f", &step, &x, &y, &z) != 4 &&
            std::sscanf(line.c_str(), "step %d: coins %d", &step, &coins) == 2 && std::abs(x - crate_x) < reach &&
            std::abs(z - crate_z) < reach)
            ++taken;
    }
    return taken;
}

TEST(CampaignLoot, AHurtDogTakesAJuicersFruitBreaksTheCrateAndEndsTheLevel)
{
    const testsupport::ProgramResult result =
        walk_level({"12.vol", "Level_HoppelHouse_02.lvl.scene", hoppel_house_two()});
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(healed_after_hurt(health_reports(result.output))) << result.output;
    EXPECT_EQ(crate_coins(result.output), 3) << result.output;
    EXPECT_NE(result.output.find("level coin taken"), std::string::npos) << result.output;
}

}  // namespace

// Along these levels' scripts nothing but a beaten enemy's fruit heals the dog. An enemy beaten
// while the dog still flickers from its hurt drops no fruit: the loot finds no target then.
TEST_P(CampaignLootLevel, HealsTheHurtDogWithABeatenEnemysFruit)
{
    const testsupport::ProgramResult result = walk_level(GetParam());
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(healed_after_hurt(health_reports(result.output))) << result.output;
    EXPECT_NE(result.output.find("level coin taken"), std::string::npos) << result.output;
}

}  // namespace talvenor_script
