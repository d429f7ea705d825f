// The second world's levels played to their level coins, the test range's from the alien device
// beaten; in the cheese caverns the dog is hurt and then healed by the loot of a beaten enemy.

#include <cstdio>
#include <sstream>
#include <vector>

#include "campaign_level.h"
#include "world_2_scripts.h"

namespace talvenor_script {

INSTANTIATE_TEST_SUITE_P(World2, CampaignLevel,
                         testing::Values(walked_level{"21.vol", "Level_CheeseMine_01.lvl.scene", cheese_mine()},
                                         walked_level{"23.vol", "Level_Area_91_01.lvl.scene", area_91_airfield()},
                                         walked_level{"24.vol", "Level_Area_91_02.lvl.scene", area_91_crater()},
                                         walked_level{"25.vol", "Level_Area_91_Boss.lvl.scene", test_range()}),
                         campaign_test_name);

namespace {

// The avatar's health each time level_walk reports it changed, in order.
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

}  // namespace

TEST(CheeseCaverns, TheDogIsHurtThenHealedByAChompersFruitAndTakesTheCoin)
{
    const testsupport::ProgramResult result = walk_level({"22.vol", "Level_CheeseMine_02.lvl.scene", cheese_caverns()});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("level coin taken"), std::string::npos) << result.output;
    const std::vector<int> health = health_reports(result.output);
    std::size_t hurt = 0;
    while (hurt < health.size() && health[hurt] >= 100)
        ++hurt;
    ASSERT_LT(hurt, health.size()) << "never hurt:\n" << result.output;
    bool healed = false;
    for (std::size_t i = hurt + 1; i < health.size(); ++i)
        healed = healed || (health[i] > health[i - 1] && health[i - 1] > 0);
    EXPECT_TRUE(healed) << "never healed after being hurt:\n" << result.output;
}

}  // namespace talvenor_script
