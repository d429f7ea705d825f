// World 4's levels played to their level coins.

#include "campaign_level.h"
#include "world_4_scripts.h"

namespace talvenor_script {

INSTANTIATE_TEST_SUITE_P(World4, CampaignLevel,
                         testing::Values(walked_level{"41.vol", "Level_GhostShip_01.lvl.scene", ghost_ship()}),
                         campaign_test_name);

}  // namespace talvenor_script
