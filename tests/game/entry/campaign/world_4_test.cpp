// World 4's levels played to their level coins, the banshee trapped on the quarterdeck and the
// Gorvane banshee captured in the barrow; in the graveyard the dog is hurt and healed by the purple
// juicer's fruit.

#include "campaign_level.h"
#include "world_4_scripts.h"

namespace talvenor_script {

INSTANTIATE_TEST_SUITE_P(World4, CampaignLevel,
                         testing::Values(walked_level{"41.vol", "Level_GhostShip_01.lvl.scene", ghost_ship()},
                                         walked_level{"42.vol", "Level_GhostShip_02.lvl.scene", ghost_ship_hold()},
                                         walked_level{"43.vol", "Level_Ghostship_Boss.lvl.scene", banshee_deck()},
                                         walked_level{"45.vol", "Level_Graveyard_02.lvl.scene", crypt()},
                                         walked_level{"46.vol", "Level_Graveyard_Boss.lvl.scene", barrow()}),
                         campaign_test_name);

INSTANTIATE_TEST_SUITE_P(World4, CampaignLootLevel,
                         testing::Values(walked_level{"44.vol", "Level_Graveyard_01.lvl.scene", graveyard()}),
                         campaign_test_name);

}  // namespace talvenor_script
