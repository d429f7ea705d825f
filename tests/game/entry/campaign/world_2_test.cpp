// The second world's levels played to their level coins, the test range's from the alien device
// beaten; in the cheese caverns the dog is hurt and then healed by the loot of a beaten enemy.

#include "campaign_level.h"
#include "world_2_scripts.h"

namespace talvenor_script {

INSTANTIATE_TEST_SUITE_P(World2, CampaignLevel,
                         testing::Values(walked_level{"21.vol", "Level_CheeseMine_01.lvl.scene", cheese_mine()},
                                         walked_level{"23.vol", "Level_Area_91_01.lvl.scene", area_91_airfield()},
                                         walked_level{"24.vol", "Level_Area_91_02.lvl.scene", area_91_crater()},
                                         walked_level{"25.vol", "Level_Area_91_Boss.lvl.scene", test_range()}),
                         campaign_test_name);

INSTANTIATE_TEST_SUITE_P(World2, CampaignLootLevel,
                         testing::Values(walked_level{"22.vol", "Level_CheeseMine_02.lvl.scene", cheese_caverns()}),
                         campaign_test_name);

}  // namespace talvenor_script
