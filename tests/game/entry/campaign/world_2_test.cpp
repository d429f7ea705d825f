// The second world's levels played to their level coins.

#include "campaign_level.h"
#include "world_2_scripts.h"

namespace talvenor_script {

INSTANTIATE_TEST_SUITE_P(World2, CampaignLevel,
                         testing::Values(walked_level{"21.vol", "Level_CheeseMine_01.lvl.scene", cheese_mine()},
                                         walked_level{"22.vol", "Level_CheeseMine_02.lvl.scene", cheese_caverns()},
                                         walked_level{"23.vol", "Level_Area_91_01.lvl.scene", area_91_airfield()},
                                         walked_level{"24.vol", "Level_Area_91_02.lvl.scene", area_91_crater()}),
                         campaign_test_name);

}  // namespace talvenor_script
