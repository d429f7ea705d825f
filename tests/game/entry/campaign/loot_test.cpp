// Loot in play, through the real levels: in the Hoppel house's second level the dog is hurt, beats
// a juicer that scatters coins and fruit, takes them back to full health, breaks the yard's crate
// for its coins and takes the level coin; in the worlds' levels that list themselves for it, the
// dog is hurt and later healed by a beaten enemy's fruit.

#include "campaign_level.h"
#include "walk_report.h"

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

TEST(CampaignLoot, AHurtDogTakesAJuicersFruitBreaksTheCrateAndEndsTheLevel)
{
    const testsupport::ProgramResult result =
        walk_level({"12.vol", "Level_HoppelHouse_02.lvl.scene", hoppel_house_two()});
    ASSERT_EQ(result.status, 0) << result.output;
    const walk_report report = read_report(result.output);
    EXPECT_GT(report.hurt, 0) << result.output;
    // Only the juicer's fruit heals here.
    EXPECT_GT(report.healed, report.hurt) << result.output;
    // The crate's three coins, taken beside it.
    EXPECT_EQ(report.coin_changes_near(12, 33, 3), 3) << result.output;
    EXPECT_TRUE(report.level_coin) << result.output;
}

}  // namespace

// Along these levels' scripts nothing but a beaten enemy's fruit heals the dog.
TEST_P(CampaignLootLevel, HealsTheHurtDogWithABeatenEnemysFruit)
{
    const testsupport::ProgramResult result = walk_level(GetParam());
    ASSERT_EQ(result.status, 0) << result.output;
    const walk_report report = read_report(result.output);
    EXPECT_GT(report.hurt, 0) << result.output;
    EXPECT_GT(report.healed, report.hurt) << result.output;
}

}  // namespace talvenor_script
