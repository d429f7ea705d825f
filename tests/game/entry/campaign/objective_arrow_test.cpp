// The HUD's objective arrow in play, on every level with a level coin of its own, walked by its
// key script: at the start it points at the first checkpoint on the way, each checkpoint the dog
// reaches hands it on to the next, and the last, by the level coin, leaves no arrow.

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "campaign_level.h"
#include "world_1_scripts.h"
#include "world_2_scripts.h"
#include "world_3_scripts.h"
#include "world_4_scripts.h"

namespace talvenor_script {
namespace {

struct place {
    float x, y, z;

    bool near(const place& other, float within) const
    {
        return std::abs(x - other.x) <= within && std::abs(y - other.y) <= within && std::abs(z - other.z) <= within;
    }
};

// What level_walk reported of the arrow and the respawn point, with their steps.
struct arrow_report {
    int step;
    bool shown;
    place target;
};
struct respawn_report {
    int step;
    place at;
};
struct guidance {
    std::vector<arrow_report> arrow;
    std::vector<respawn_report> respawns;  // after the start's
    place coin_taken{};
};

guidance read_guidance(const std::string& output)
{
    guidance read;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        int step = 0;
        place at{};
        if (std::sscanf(line.c_str(), "step %d: arrow to %f %f %f", &step, &at.x, &at.y, &at.z) == 4)
            read.arrow.push_back({step, true, at});
        else if (line.find(": arrow hidden") != std::string::npos && std::sscanf(line.c_str(), "step %d", &step) == 1)
            read.arrow.push_back({step, false, {}});
        else if (std::sscanf(line.c_str(), "step %d: respawn %f %f %f", &step, &at.x, &at.y, &at.z) == 4 && step > 0)
            read.respawns.push_back({step, at});
        else if (std::sscanf(line.c_str(), "step %d: level coin taken %f %f %f", &step, &at.x, &at.y, &at.z) == 4)
            read.coin_taken = at;
    }
    return read;
}

class CampaignArrowLevel : public testing::TestWithParam<walked_level> {};

TEST_P(CampaignArrowLevel, LeadsFromCheckpointToCheckpointToTheLevelCoin)
{
    const testsupport::ProgramResult result = walk_level(GetParam());
    ASSERT_EQ(result.status, 0) << result.output;
    const guidance seen = read_guidance(result.output);
    ASSERT_GE(seen.arrow.size(), 3u) << "two checkpoints, then no arrow\n" << result.output;
    EXPECT_EQ(seen.arrow.front().step, 0) << result.output;
    EXPECT_FALSE(seen.arrow.back().shown) << result.output;

    // Each checkpoint the arrow points at is the next the dog reaches, and the arrow moves on in the
    // step the dog reaches it; the dog reaches no other on the way.
    std::size_t reached = 0;
    for (std::size_t i = 0; i + 1 < seen.arrow.size(); ++i) {
        const arrow_report& pointing = seen.arrow[i];
        ASSERT_TRUE(pointing.shown) << "step " << pointing.step << "\n" << result.output;
        ASSERT_LT(reached, seen.respawns.size()) << "never reached\n" << result.output;
        const respawn_report& next = seen.respawns[reached++];
        EXPECT_TRUE(next.at.near(pointing.target, 0.01f)) << "step " << next.step << "\n" << result.output;
        EXPECT_EQ(seen.arrow[i + 1].step, next.step) << result.output;
    }
    EXPECT_TRUE(seen.arrow[seen.arrow.size() - 2].target.near(seen.coin_taken, 2.0f))
        << "the last checkpoint lies by the level coin\n"
        << result.output;
}

INSTANTIATE_TEST_SUITE_P(Campaign, CampaignArrowLevel,
                         testing::Values(walked_level{"11.vol", "Level_HoppelHouse_01.lvl.scene", hoppel_house()},
                                         walked_level{"12.vol", "Level_HoppelHouse_02.lvl.scene", hoppel_house_two()},
                                         walked_level{"13.vol", "Level_Mall_01.lvl.scene", mall_ground_floor()},
                                         walked_level{"14.vol", "Level_Mall_02.lvl.scene", mall_escalators()},
                                         walked_level{"21.vol", "Level_CheeseMine_01.lvl.scene", cheese_mine()},
                                         walked_level{"22.vol", "Level_CheeseMine_02.lvl.scene", cheese_caverns()},
                                         walked_level{"23.vol", "Level_Area_91_01.lvl.scene", area_91_airfield()},
                                         walked_level{"24.vol", "Level_Area_91_02.lvl.scene", area_91_crater()},
                                         walked_level{"31.vol", "Level_VEXCO_Assembly_01.lvl.scene", assembly_hall()},
                                         walked_level{"32.vol", "Level_VEXCO_Assembly_02.lvl.scene", assembly_towers()},
                                         walked_level{"33.vol", "Level_VEXCO_Test_01.lvl.scene", test_labs()},
                                         walked_level{"34.vol", "Level_VEXCO_Test_02.lvl.scene", test_gauntlet()},
                                         walked_level{"41.vol", "Level_GhostShip_01.lvl.scene", ghost_ship()},
                                         walked_level{"42.vol", "Level_GhostShip_02.lvl.scene", ghost_ship_hold()},
                                         walked_level{"44.vol", "Level_Graveyard_01.lvl.scene", graveyard()},
                                         walked_level{"45.vol", "Level_Graveyard_02.lvl.scene", crypt()}),
                         campaign_test_name);

}  // namespace
}  // namespace talvenor_script
