// The first world's levels played to their level coins (the second, with its loot, in loot_test.cpp),
// the pizza kitchen's from the oven beaten.

#include "campaign_level.h"
#include "world_1_scripts.h"

namespace talvenor_script {

INSTANTIATE_TEST_SUITE_P(World1, CampaignLevel,
                         testing::Values(walked_level{"11.vol", "Level_HoppelHouse_01.lvl.scene", hoppel_house()},
                                         walked_level{"13.vol", "Level_Mall_01.lvl.scene", mall_ground_floor()},
                                         walked_level{"14.vol", "Level_Mall_02.lvl.scene", mall_escalators()},
                                         walked_level{"15.vol", "Level_Mall_Boss.lvl.scene", pizza_kitchen()}),
                         campaign_test_name);

}  // namespace talvenor_script
