/*
 * Checks the campaign table's lookups, the walk through the campaign and the names of its volumes.
 * The walk acts only through the callbacks it is given, so recording_walk passes in ones that
 * write each action to a log and answer levels from a script. The tests then compare the log,
 * where the order of lines matters as much as their content. No level or cinematic is really
 * played.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/campaign/campaign_table.h"
#include "services/campaign/campaign_walk.h"

namespace {

// One lookup and what it should give: the first table row of the slot, and the scene and theme of
// its level.
struct slot_case {
    int world;
    int slot;
    int first_row;
    const char* scene;
    const char* theme;  // null: a boss level
};

TEST(CampaignTable, SlotLookups)
{
    const slot_case cases[] = {
        {0, 0, 0, "Level_HoppelHouse_01.lvl.scene", "Hoppel_house"},
        {0, 2, 6, "Level_Mall_01.lvl.scene", "mall"},
        {0, 4, 12, "Level_Mall_Boss.lvl.scene", nullptr},
        {1, 0, 15, "Level_CheeseMine_01.lvl.scene", "cheese_mines"},
        {2, 4, 40, "Level_VEXCO_Test_Boss.lvl.scene", nullptr},
        {3, 0, 45, "Level_GhostShip_01.lvl.scene", "ghost_ship"},
        // World 3's slot 1 holds two levels; the lookups give its first.
        {3, 1, 48, "Level_GhostShip_02.lvl.scene", "ghost_ship"},
        {3, 2, 53, "Level_Graveyard_01.lvl.scene", "graveyard"},
        {3, 4, 61, "Level_Graveyard_Boss.lvl.scene", nullptr},
    };
    for (const slot_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "world " << c.world << " slot " << c.slot);
        EXPECT_EQ(tal::find_campaign_row(c.world, c.slot), c.first_row);
        EXPECT_STREQ(tal::campaign_level_scene(c.world, c.slot), c.scene);
        // EXPECT_STREQ takes two nulls as equal and a null as different from any text, so boss
        // levels must give null and not an empty theme.
        EXPECT_STREQ(tal::campaign_level_theme(c.world, c.slot), c.theme);
    }
}

TEST(CampaignTable, SlotsTheTableDoesNotHold)
{
    // One past the last slot, one past the last world, and a negative value for each.
    for (const auto& [world, slot] : std::vector<std::pair<int, int>>{{0, 5}, {4, 0}, {-1, 0}, {0, -1}}) {
        SCOPED_TRACE(testing::Message() << "world " << world << " slot " << slot);
        // The search reports a miss with the row count, one past the last valid index, while
        // campaign_level_row throws. Callers of the search must compare before indexing.
        EXPECT_EQ(tal::find_campaign_row(world, slot), tal::campaign_row_count);
        EXPECT_THROW(tal::campaign_level_row(world, slot), std::out_of_range);
    }
}

TEST(CampaignTable, EveryWorldHasFiveSlotsEachWithALevel)
{
    int levels = 0;
    for (const tal::campaign_row& row : tal::campaign_table)
        levels += row.kind == tal::campaign_level;
    // Four worlds of five slots make 20; the second level in world 3's slot 1 is the extra one.
    EXPECT_EQ(levels, 21);
    for (int world = 0; world < 4; ++world)
        for (int slot = 0; slot < 5; ++slot)
            EXPECT_NO_THROW(tal::campaign_level_row(world, slot)) << world << " " << slot;
}

// Records what the walk does, as one line per action; levels answer from a script (0 when it
// runs out).
class recording_walk {
public:
    // In these tests 0 lets the walk go on and 1 quits it.
    std::vector<int> level_results;
    std::vector<std::string> log;

    // The callbacks hold a pointer to this object, so it must outlive the walk and stay where it
    // is.
    tal::campaign_actions actions()
    {
        return {[this](const char* name) { log.push_back(std::string("cinematic ") + name); },
                [this](const std::string& volume, const char* scene) {
                    log.push_back("level " + volume + " " + scene);
                    // Past the end of the script the answer is 0, so a walk with an empty script
                    // goes on until the campaign itself stops it.
                    const int result = m_next < level_results.size() ? level_results[m_next] : 0;
                    ++m_next;
                    return result;
                },
                [this](const char* scene) { log.push_back(std::string("unlock ") + scene); },
                [this] { log.push_back("commit"); }};
    }

private:
    std::size_t m_next = 0;
};

TEST(CampaignWalk, PlaysOnThroughSlotsAndWorldsUntilALevelIsQuit)
{
    recording_walk walk;
    // Three levels in world 0 and the first of world 1 are played through; the fifth answer quits
    // in world 1's second level.
    walk.level_results = {0, 0, 0, 0, 1};
    // Starts at slot 2, whose volume is 13.vol: in world 0 the first digit is the world plus one
    // and the second the slot plus one.
    EXPECT_EQ(tal::walk_campaign(0, 2, walk.actions()), tal::campaign_quit);
    const std::vector<std::string> expected = {
        "cinematic 4",
        "level 13.vol Level_Mall_01.lvl.scene",
        "unlock Level_Mall_02.lvl.scene",
        "commit",
        "cinematic 5",
        "level 14.vol Level_Mall_02.lvl.scene",
        "unlock Level_Mall_Boss.lvl.scene",
        "commit",
        "level 15.vol Level_Mall_Boss.lvl.scene",
        // The last level of a world unlocks the first of the next.
        "unlock Level_CheeseMine_01.lvl.scene",
        "commit",
        "cinematic 6",
        "cinematic 7",
        "level 21.vol Level_CheeseMine_01.lvl.scene",
        "unlock Level_CheeseMine_02.lvl.scene",
        "commit",
        // Quit: committed, nothing unlocked, and the walk ends.
        "level 22.vol Level_CheeseMine_02.lvl.scene",
        "commit",
    };
    EXPECT_EQ(walk.log, expected);
}

// Slot 1 holds two levels, 42.vol and 43.vol, so the slots after it are numbered one higher than
// their position suggests: slot 2 has 44.vol and slot 4 has 46.vol.
TEST(CampaignWalk, WorldThreeCountsTheSecondLevelOfItsSecondSlot)
{
    struct volume_case {
        int slot;
        const char* first_level;
    };
    for (const volume_case& c : {volume_case{1, "level 42.vol Level_GhostShip_02.lvl.scene"},
                                 volume_case{2, "level 44.vol Level_Graveyard_01.lvl.scene"},
                                 volume_case{4, "level 46.vol Level_Graveyard_Boss.lvl.scene"}}) {
        SCOPED_TRACE(c.slot);
        recording_walk walk;
        // Quits in the first level, so the log holds just one level line.
        walk.level_results = {1};
        tal::walk_campaign(3, c.slot, walk.actions());
        // At least the level and its commit.
        ASSERT_GE(walk.log.size(), 2u);
        // Searches for the level line because cinematics may be logged before it.
        const auto level = std::find_if(walk.log.begin(), walk.log.end(),
                                        [](const std::string& line) { return line.rfind("level ", 0) == 0; });
        ASSERT_NE(level, walk.log.end());
        EXPECT_EQ(*level, c.first_level);
    }
    // Within the two-level slot the boss follows as 43.vol.
    recording_walk walk;
    // The first level must be played through to reach the second in the same slot; the 1 then ends
    // the walk there.
    walk.level_results = {0, 1};
    tal::walk_campaign(3, 1, walk.actions());
    EXPECT_NE(std::find(walk.log.begin(), walk.log.end(), "level 43.vol Level_Ghostship_Boss.lvl.scene"),
              walk.log.end());
}

TEST(CampaignWalk, TheWorldTwoBossEndsTheStoryWithoutUnlockingWorldThree)
{
    recording_walk walk;
    // The script is empty, so the boss is answered with 0. The walk still stops here, although the
    // table has a world 3, and it commits without an unlock before the last cinematic.
    EXPECT_EQ(tal::walk_campaign(2, 4, walk.actions()), tal::campaign_story_over);
    const std::vector<std::string> expected = {
        "cinematic 14",
        "level 35.vol Level_VEXCO_Test_Boss.lvl.scene",
        "commit",
        "cinematic 15",
    };
    EXPECT_EQ(walk.log, expected);
}

TEST(CampaignWalk, TheWorldZeroBossUnlocksTheFirstCheeseMine)
{
    recording_walk walk;
    // The boss is played through and the next level quits, which keeps the walk short.
    walk.level_results = {0, 1};
    tal::walk_campaign(0, 4, walk.actions());
    // The level is the very first line: no cinematic comes before this boss.
    EXPECT_EQ(walk.log[0], "level 15.vol Level_Mall_Boss.lvl.scene");
    EXPECT_EQ(walk.log[1], "unlock Level_CheeseMine_01.lvl.scene");
}

TEST(CampaignWalk, ASlotTheTableDoesNotHoldPlaysNothing)
{
    recording_walk walk;
    // A slot that isn't found gives the same result as a quit, so the empty log is what shows that
    // nothing was played or committed.
    EXPECT_EQ(tal::walk_campaign(0, 5, walk.actions()), tal::campaign_quit);
    EXPECT_TRUE(walk.log.empty());
}

TEST(CampaignVolumes, Names)
{
    EXPECT_EQ(tal::level_volume_name(0, 0), "11.vol");
    // The second argument counts levels and not slots: world 3 has six, so its boss in slot 4 is
    // number 5.
    EXPECT_EQ(tal::level_volume_name(3, 5), "46.vol");
    EXPECT_EQ(tal::cinematic_volume_name("1"), "d1.vol");
    EXPECT_EQ(tal::cinematic_volume_name("23"), "d23.vol");
}

}  // namespace
