// The hit rule the bosses beaten by hits share: which contacts count, the meter over nine hits,
// the end of each phase with its wire event, and the defeat.

#include "entities/boss_fight/boss_fight.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <string>
#include <vector>

namespace {

using tal::boss_fight;

Ostrel::Solid::CollideInfo3 contact(std::uint32_t bits)
{
    Ostrel::Solid::CollideInfo3 info{};
    info.bits = bits;
    return info;
}

// Runs the hit rule with no boss around it: the tests set the state and the invulnerable flag
// themselves, and the subscribers gather in wires the names of the wire events in the order they
// arrive.
class BossFight : public testing::Test {
protected:
    BossFight()
    {
        // The callbacks run long after this loop, so each copies its wire pointer; the literals it
        // points to outlive them.
        for (const char* wire : {"+Wire1", "+Wire2", "+Wire3"})
            tal::subscribe_level_event(
                *events, tal::event(wire), [this, wire](const tal::event_subscription&) { wires.push_back(wire); },
                lifetime);
        // While this is set every hit is ignored, so it is cleared for the first one to count.
        fight.invulnerable = false;
    }

    // A hit as the boss takes it, the level's events told at the end of the frame.
    boss_fight::hit_result hit(std::uint32_t bits = 0x48)
    {
        const boss_fight::hit_result result = fight.take_hit(contact(bits));
        events->update();
        return result;
    }

    boost::shared_ptr<tal::event_system> events = tal::make_event_system();
    boost::shared_ptr<int> lifetime = boost::make_shared<int>(0);
    // Must stay below events, which its initialiser reads: members are initialised in declaration
    // order.
    boss_fight fight{{}, events};
    std::vector<std::string> wires;
};

// The default 0x48 is 0x40 with 0x8 added, and 0x40 alone does not count.
TEST_F(BossFight, ContactsWithoutABlowOrWhileInvulnerableChangeNothing)
{
    EXPECT_EQ(hit(0x40), boss_fight::ignored) << "a touch of the reaction sphere alone";
    EXPECT_EQ(hit(0x200), boss_fight::ignored);
    fight.invulnerable = true;
    EXPECT_EQ(hit(0x48), boss_fight::ignored);
    EXPECT_EQ(fight.hit_points, 3);
    EXPECT_FLOAT_EQ(fight.meter(), 1.0f);
    EXPECT_TRUE(wires.empty());
}

TEST_F(BossFight, NineHitsInThreePhasesFireEachWireOnceAndBeatTheBoss)
{
    struct row {
        boss_fight::hit_result result;
        int meter_ninths;
        // Everything fired so far, not just by this hit, so a wire fired twice fails the
        // comparison.
        std::vector<std::string> wires;
    };
    const row rows[] = {
        {boss_fight::hit, 8, {}},
        {boss_fight::hit, 7, {}},
        {boss_fight::phase_end, 6, {"+Wire1"}},
        {boss_fight::hit, 5, {"+Wire1"}},
        {boss_fight::hit, 4, {"+Wire1"}},
        {boss_fight::phase_end, 3, {"+Wire1", "+Wire2"}},
        {boss_fight::hit, 2, {"+Wire1", "+Wire2"}},
        {boss_fight::hit, 1, {"+Wire1", "+Wire2"}},
        // The avatar's meter reads 0 after it (the giant robot's fight shows it).
        {boss_fight::defeat, 0, {"+Wire1", "+Wire2", "+Wire3"}},
    };
    fight.state = boss_fight::vulnerable;
    int number = 0;
    for (const row& expected : rows) {
        SCOPED_TRACE("hit " + std::to_string(++number));
        const boss_fight::hit_result result = hit();
        EXPECT_EQ(result, expected.result);
        EXPECT_EQ(wires, expected.wires);
        if (result == boss_fight::phase_end) {
            EXPECT_TRUE(fight.invulnerable);
            EXPECT_EQ(fight.hit_points, 3);
            EXPECT_FLOAT_EQ(fight.meter(), expected.meter_ninths / 9.0f) << "the next phase starts where this ended";
            // This extra hit has no row of its own: after the third row it must leave the meter at
            // 6/9, or the fourth row would miss its 5/9.
            EXPECT_EQ(hit(), boss_fight::ignored) << "until the boss opens again";
            // Without this the next row's hit would come back ignored.
            fight.invulnerable = false;
        } else if (result != boss_fight::defeat) {
            EXPECT_FLOAT_EQ(fight.meter(), expected.meter_ninths / 9.0f);
        }
    }
    EXPECT_EQ(fight.state, boss_fight::defeated);
    // Each phase's end and the defeat move the count on by one, from 0 to 3.
    EXPECT_EQ(fight.phase, 3);
    EXPECT_TRUE(fight.invulnerable);
    EXPECT_FALSE(fight.music_playing());
    EXPECT_EQ(hit(), boss_fight::ignored) << "beaten for good";
}

}  // namespace
