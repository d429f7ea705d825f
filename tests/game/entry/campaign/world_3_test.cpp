// World 3's levels played to their level coins, the giant robot beaten in its hall; on the
// assembly towers the dog is hurt and healed by the sentry robot's fruit.

#include "campaign_level.h"
#include "world_3_scripts.h"

namespace talvenor_script {

INSTANTIATE_TEST_SUITE_P(World3, CampaignLevel,
                         testing::Values(walked_level{"31.vol", "Level_VEXCO_Assembly_01.lvl.scene", assembly_hall()},
                                         walked_level{"33.vol", "Level_VEXCO_Test_01.lvl.scene", test_labs()},
                                         walked_level{"34.vol", "Level_VEXCO_Test_02.lvl.scene", test_gauntlet()},
                                         walked_level{"35.vol", "Level_VEXCO_Test_Boss.lvl.scene", robot_hall()}),
                         campaign_test_name);

INSTANTIATE_TEST_SUITE_P(World3, CampaignLootLevel,
                         testing::Values(walked_level{"32.vol", "Level_VEXCO_Assembly_02.lvl.scene",
                                                      assembly_towers()}),
                         campaign_test_name);

}  // namespace talvenor_script
