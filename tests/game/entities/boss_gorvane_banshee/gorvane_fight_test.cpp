// The Gorvane banshee against the game's avatar, frame by frame: how it lights its totems as
// crystals are placed and taken, the capture once every totem holds its crystal (the events it
// fires, the anchor, both figures' clips) and the coin at the end. The banshee's "Trap" clip lasts
// 90 frames, the captain's "Captured" 80.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "avatar_world.h"
#include "entities/boss_gorvane_banshee/boss_gorvane_banshee.h"
#include "entities/carryable/item_pickup.h"
#include "game/entities/boss_log/boss_log.h"
#include "game/entities/carry_level/carry_level.h"
#include "world/reactions/reaction.h"

namespace {

using boss_test::at;
using boss_test::line;
using boss_test::number;
using boss_test::vec3;
using tal::boss_gorvane_banshee;

const char* const crystal_types[] = {"", "pickup_crystal_red", "pickup_crystal_green", "pickup_crystal_blue",
                                     "pickup_crystal_yellow"};

class GorvaneFight : public testing::Test {
protected:
    GorvaneFight()
    {
        const std::filesystem::path demo = OSTREL_DEMO_DATA_FOLDER;
        for (const char* file :
             {"Banshee.model", "Gorvane.model", "CrystalTotem.model", "LevelCoin.model", "Crystal_Red.model",
              "Crystal_Green.model", "Crystal_Blue.model", "Crystal_Yellow.model"})
            std::filesystem::copy_file(demo / file, world.data.Path() / file,
                                       std::filesystem::copy_options::skip_existing);
        world.stand_at({16, 0, 0});
    }

    // As the adapter makes it: the owner keeps it and the locality control switches it.
    boost::shared_ptr<boss_gorvane_banshee> place_boss()
    {
        const auto made = tal::make_boss_gorvane_banshee(
            40, world.avatar, at({16, 0, -10}), world.level.events, at({12, 0, -8}), at({14, 0, -8}), at({18, 0, -8}),
            at({20, 0, -8}), at({15, 0, -12}), at({17, 0, -12}), at({16, 0, -4}), world.pickups, world.handler);
        world.level.owner.add(made);
        world.level.locality->register_local(made);
        return made;
    }

    // A crystal of the kind from a hand, as the avatar places it; nothing when the totem holds one.
    void place(int totem, int kind)
    {
        placer.held = tal::make_item_pickup(next_item++, crystal_types[kind], at({0, 0, 0}), {0, 0, 0}, world.handler);
        placer.answer = tal::place_item_totem_reaction(placer.taker(), float(kind));
        boss->totem(totem).on_contact(placer.touching(0x20));
        placer.held.reset();
    }

    // Into an empty hand.
    void take(int totem)
    {
        placer.answer = tal::grab_item_totem_reaction(placer.taker());
        boss->totem(totem).on_contact(placer.touching(0x4));
        placer.held.reset();
    }

    // The totems' beams: the kind each shows, 0 when dark.
    std::array<int, 4> beams() const
    {
        std::array<int, 4> shown{};
        for (int n = 0; n < 4; ++n)
            shown[n] = boss->totem(n).graph().state();
        return shown;
    }

    int frame() const { return int(world.level.frame()) - first_frame; }

    void run_to(int last, const std::multimap<int, std::function<void()>>& actions)
    {
        while (frame() < last) {
            const auto [first, end] = actions.equal_range(frame());
            for (auto action = first; action != end; ++action)
                action->second();
            world.frame();
            record();
        }
    }

    void record()
    {
        log.record(frame(), *world.avatar, *world.level.events);
        const char* const fight_states[] = {"opening", "puzzle", "capture"};
        log.note(frame(), "fight", fight_states[boss->state()]);
        const std::array<int, 4> shown = beams();
        for (int n = 0; n < 4; ++n)
            log.note(frame(), "totem " + std::to_string(n),
                     "totem " + std::to_string(n + 1) + (shown[n] ? " beam " + std::to_string(shown[n]) : " dark"));
        const char* const banshee_clips[] = {"Idle", "Trap", "Captured"};
        const char* const captain_clips[] = {"Idle", "Captured", "Captured_Idle"};
        log.note(frame(), "banshee", std::string("banshee ") + banshee_clips[boss->banshee().graph().state()]);
        log.note(frame(), "captain",
                 boss->captain() ? std::string("captain ") + captain_clips[boss->captain()->graph().state()]
                                 : "no captain");
        if (boss->reward() && !m_rewarded) {
            const vec3 p = boss->reward()->body()->GetPosition();
            log.lines.push_back({frame(), "reward at " + number(p.x) + " " + number(p.z)});
        }
        m_rewarded = boss->reward() != nullptr;
    }

    avatar_test::avatar_world world;
    hand placer{world.level.triggers, {100, 0, 100}, 0.3f, 0};
    int next_item = 100;
    boost::shared_ptr<boss_gorvane_banshee> boss;
    int first_frame = 0;
    boss_test::boss_log log{{"kill_all_enemies"}, {"Drop_Cage"}};

private:
    bool m_rewarded = false;
};

// Frame 1 puts the boss in the level, frame 2 is its first step. A crystal placed after frame F is
// seen by the step of F + 1, which lights the totems; their beams show in F + 2. A crystal taken
// after F darkens its own totem in F + 1 and the chain after it in F + 2. The fourth right
// crystal, placed after 60, solves the puzzle in 61, whose step is also the capture's step 0: the
// cage drops 90 frames after it was fired, the capture's clips are asked for at 160 and start at
// 161, and each figure, already asked for its last state, takes it in the update that ends its
// clip: the captain 80 frames later, the banshee 90. The coin comes at the capture's step 301.
// Filling an emptied totem again lights the chain without solving anything again.
TEST_F(GorvaneFight, LightingCaptureAndReward)
{
    boss = place_boss();
    first_frame = int(world.level.frame());
    record();
    run_to(380, {{20, [&] { place(0, 2); }},
                 {30, [&] { place(1, 2); }},
                 {40, [&] { take(0); }},
                 {50, [&] { place(0, 1); }},
                 {60, [&] { place(2, 4); }},
                 {60, [&] { place(3, 3); }},
                 {200, [&] { take(1); }},
                 {210, [&] { place(1, 2); }}});
    const std::vector<line> golden = {
        {2, "arrow hidden"},       {11, "puzzle"},
        {22, "totem 1 beam 2"},    {41, "totem 1 dark"},
        {52, "totem 1 beam 1"},    {52, "totem 2 beam 2"},
        {61, "kill_all_enemies"},  {61, "capture"},
        {61, "captain Idle"},      {62, "totem 3 beam 4"},
        {62, "totem 4 beam 3"},    {70, "anchor 16 0 -4 1"},
        {151, "+Drop_Cage"},       {161, "banshee Trap"},
        {161, "captain Captured"}, {201, "totem 2 dark"},
        {202, "totem 3 dark"},     {202, "totem 4 dark"},
        {212, "totem 2 beam 2"},   {212, "totem 3 beam 4"},
        {212, "totem 4 beam 3"},   {241, "captain Captured_Idle"},
        {251, "banshee Captured"}, {260, "anchor cleared"},
        {361, "reward at 15 15"},
    };
    EXPECT_EQ(log.lines, golden);
    ASSERT_TRUE(boss->reward());
    EXPECT_EQ(boss->reward()->kind(), re::name("LevelCoin"));
}

// Lit from the first totem up to the first that is empty or wrong, a wrong one included.
TEST_F(GorvaneFight, TheLightingChain)
{
    const struct {
        std::array<int, 4> held;
        std::array<int, 4> lit;
        bool solved;
    } rows[] = {
        {{2, 1, 4, 3}, {2, 0, 0, 0}, false}, {{2, 0, 0, 0}, {2, 0, 0, 0}, false}, {{0, 2, 4, 3}, {0, 0, 0, 0}, false},
        {{1, 0, 4, 3}, {1, 0, 0, 0}, false}, {{1, 2, 0, 3}, {1, 2, 0, 0}, false}, {{1, 2, 3, 4}, {1, 2, 3, 0}, false},
        {{1, 2, 4, 1}, {1, 2, 4, 1}, false}, {{1, 2, 4, 3}, {1, 2, 4, 3}, true},
    };
    for (const auto& row : rows) {
        boss = place_boss();
        world.frame();
        for (int n = 0; n < 4; ++n)
            if (row.held[n] != 0)
                place(n, row.held[n]);
        world.frames(2);
        EXPECT_EQ(beams(), row.lit) << row.held[0] << row.held[1] << row.held[2] << row.held[3];
        EXPECT_EQ(boss->solved(), row.solved) << row.held[0] << row.held[1] << row.held[2] << row.held[3];
    }
}

}  // namespace
