// The banshee against the game's avatar, frame by frame: what the cannon's closing and her trap
// fire in the level and ask of the avatar, the clips she plays and the coins she throws out. Her
// "Trap" clip lasts 90 frames.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "avatar_world.h"
#include "entities/boss_banshee/boss_banshee.h"
#include "game/entities/boss_log/boss_log.h"

namespace {

using boss_test::at;
using boss_test::line;
using boss_test::number;
using boss_test::vec3;
using tal::boss_banshee;

const char* const clip_names[] = {"Idle", "Trap", "Captured"};

class BansheeFight : public testing::Test {
protected:
    BansheeFight()
    {
        const std::filesystem::path demo = OSTREL_DEMO_DATA_FOLDER;
        for (const char* file : {"Banshee.model", "LevelCoin.model"})
            std::filesystem::copy_file(demo / file, world.data.Path() / file);
        world.stand_at({16, 0, 0});
    }

    // As the adapter makes and wires her.
    void place(const boost::weak_ptr<tal::avatar>& player)
    {
        boss = tal::make_boss_banshee(world.handler, 40, player, at({16, 0, -10}), world.level.events, world.pickups,
                                      at({16, 0, -4}));
        tal::subscribe_level_event(
            *world.level.events, tal::event("GLOBAL_Trap Banshee"),
            [this](const tal::event_subscription&) { boss->trap(); }, boss);
        tal::subscribe_level_event(
            *world.level.events, tal::event("GLOBAL_Cannon_Closed"),
            [this](const tal::event_subscription&) { boss->on_cannon_closed(); }, boss);
        world.level.owner.add(boss);
        world.level.locality->register_local(boss);
        first_frame = int(world.level.frame());
        record();
    }

    int frame() const { return int(world.level.frame()) - first_frame; }

    // Runs to the frame, firing each event after the frame it is listed with.
    void run_to(int last, const std::multimap<int, const char*>& firings)
    {
        while (frame() < last) {
            const auto [first, end] = firings.equal_range(frame());
            for (auto firing = first; firing != end; ++firing)
                tal::fire_level_event(*world.level.events, tal::event(firing->second));
            world.frame();
            record();
        }
    }

    void record()
    {
        log.record(frame(), *world.avatar, *world.level.events);
        log.note(frame(), "clip", clip_names[boss->graph().state()]);
        if (boss->reward() != m_reward && boss->reward()) {
            const vec3 p = boss->reward()->body()->GetPosition();
            log.lines.push_back({frame(), "reward at " + number(p.x) + " " + number(p.z)});
        }
        m_reward = boss->reward();
    }

    avatar_test::avatar_world world;
    boost::shared_ptr<boss_banshee> boss;
    int first_frame = 0;
    boss_test::boss_log log{{"Lock_Control", "Free_Control"}, {}};

private:
    boost::shared_ptr<tal::launched_coin> m_reward;
};

// Frame 1 puts her in the level, frame 2 is her first step. An event fired after frame F reaches
// her in frame F + 1's events, after the steps: a trap requested there is taken in frame F + 2,
// whose step starts the clip; the step of 90 frames later sees it finished and asks for
// "Captured", which the next update takes, throwing out the coin.
TEST_F(BansheeFight, TheCannonLocksOnceAndEachTrapThrowsOutACoin)
{
    place(world.avatar);
    run_to(260, {{10, "GLOBAL_Cannon_Closed"},
                 {20, "GLOBAL_Cannon_Closed"},
                 {30, "GLOBAL_Trap Banshee"},
                 {140, "GLOBAL_Cannon_Closed"},
                 {150, "GLOBAL_Trap Banshee"}});
    const std::vector<line> golden = {
        {11, "anchor 16 0 -4 1"},
        {11, "Lock_Control"},
        {32, "Trap"},
        {123, "anchor cleared"},
        {123, "Free_Control"},
        {123, "Captured"},
        {123, "reward at -0.5 -16"},
        {152, "Trap"},
        {243, "Free_Control"},
        {243, "Captured"},
        {243, "reward at -0.5 -16"},
    };
    EXPECT_EQ(log.lines, golden);
    EXPECT_EQ(boss->reward()->kind(), re::name("LevelCoin"));
    EXPECT_TRUE(world.level.owner.keeps(boss->reward().get())) << "her owner keeps the coin";
}

// Sprung before the cannon is loaded, the trap ends the fight; a cannon closed afterwards must not
// lock the control, which nothing would free again.
TEST_F(BansheeFight, ACannonClosedAfterTheTrapLocksNothing)
{
    place(world.avatar);
    run_to(200, {{10, "GLOBAL_Trap Banshee"}, {150, "GLOBAL_Cannon_Closed"}});
    const std::vector<line> golden = {
        {12, "Trap"},
        {103, "Free_Control"},
        {103, "Captured"},
        {103, "reward at -0.5 -16"},
    };
    EXPECT_EQ(log.lines, golden);
}

TEST_F(BansheeFight, WithoutTheAvatarTheCannonLocksNothingAndLeavesItsFlagClear)
{
    place(boost::weak_ptr<tal::avatar>());
    run_to(20, {{10, "GLOBAL_Cannon_Closed"}});
    EXPECT_EQ(world.level.events->value(re::name("Lock_Control")), 0);
    EXPECT_FALSE(boss->cannon_closed());
}

}  // namespace
