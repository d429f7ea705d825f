// Carryable items in a level rig: the fuse of a thrown cannon ball, the cauldron's burst, the ends
// by death zone and by falling out of the world, the grab, and what is drawn while the item flies
// out of view or is carried away.

#include "entities/carryable/item_pickup.h"

#include <gtest/gtest.h>

#include <vector>

#include "Solid/Space3.h"
#include "game/entities/carry_level/carry_level.h"
#include "world/reactions/reaction.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

// The trigger sphere's contact as the collision step reports it, with bits a test chooses.
void touch_trigger(const tal::item_pickup& item, hand& other, std::uint32_t bits)
{
    // Runs the item's contact handler directly, without a collision step, so the two spheres need
    // not meet and the outcome can be checked as soon as this returns.
    const Ostrel::Solid::CollideCallback& callback = item.trigger()->collideCallback;
    callback.function(callback.user, other.touching(bits, item.trigger().Get()));
}

bool drawn(const tal::item_pickup& item)
{
    return item.graph().model.Space() != nullptr;
}

class ItemPickup : public testing::Test {
protected:
    ItemPickup() { level.add_floor(); }

    // Placed on the floor and stepped into the level.
    boost::shared_ptr<tal::item_pickup> resting(const char* type)
    {
        const auto item = level.place_item(type, {0, 0.5f, 0});
        level.rig->step(3);
        return item;
    }

    // Order matters: rig refers into level and other is built in rig's trigger space, so level has
    // to be constructed first and destroyed last.
    carry_level level{"item_pickup_test"};
    level_rig& rig = *level.rig;
    hand other{rig.triggers, {5, 5, 5}, 0.1f, 0};
};

TEST_F(ItemPickup, OnlyTheSixTypesMakeItems)
{
    // Kind 0 stands for the null item the factory returns for an unknown name. Names are matched
    // with their case, so the upper-case cannon ball is refused like the anvil.
    const struct {
        const char* type;
        int kind;
    } rows[] = {{"pickup_crystal_red", 1},    {"pickup_crystal_green", 2}, {"pickup_crystal_blue", 3},
                {"pickup_crystal_yellow", 4}, {"pickup_cannonball", 5},    {"pickup_cauldron", 6},
                {"PICKUP_CANNONBALL", 0},     {"pickup_anvil", 0},         {"", 0}};
    for (const auto& row : rows) {
        const auto item = tal::make_item_pickup(1, row.type, carry_level::at({0, 0, 0}), {0, 0, 0}, level.handler);
        EXPECT_EQ(item ? item->kind() : 0, row.kind) << row.type;
    }
}

TEST_F(ItemPickup, AThrownBallBlinksForItsLast150FramesAndEndsAt300)
{
    const auto ball = resting("pickup_cannonball");
    ball->throw_from(carry_level::at({0, 0.5f, 0}), {0, 0, 0});
    // The fuse counts from the throw, not from the placing. After 149 steps the model has not been
    // hidden once, step 150 brings both flicker counts to 2, and 150 more frames give the end at
    // 300. The 200 below is only a search limit.
    rig.step(149);
    EXPECT_EQ(ball->graph().flicker_hidden, 0u) << "shown throughout";
    rig.step();
    EXPECT_EQ(ball->graph().flicker_shown, 2u);
    EXPECT_EQ(ball->graph().flicker_hidden, 2u);
    EXPECT_EQ(level.frames_until_gone(ball.get(), 200), 150);
    EXPECT_EQ(rig.owner.living_count(), 0u) << "an unarmed ball ends without a burst";
}

TEST_F(ItemPickup, TakingTheBallUpStopsItsFuseAndBlinking)
{
    const auto ball = resting("pickup_cannonball");
    ball->throw_from(carry_level::at({0, 0.5f, 0}), {0, 0, 0});
    // Step 200 lies inside the blinking stretch, so hold_at has both a running fuse and a flicker
    // to clear. A fuse left running would end the ball 100 frames later; 301, one past the limit,
    // means it was still there.
    rig.step(200);
    ball->hold_at(carry_level::at({0, 1.5f, 0}));
    EXPECT_EQ(ball->fuse(), -1);
    EXPECT_EQ(ball->graph().flicker_hidden, 0u);
    EXPECT_EQ(level.frames_until_gone(ball.get(), 300), 301);
}

TEST_F(ItemPickup, AnArmedCauldronBurstsOnItsFirstContact)
{
    const auto cauldron = resting("pickup_cauldron");
    // Arming and throwing happen with no step between them, so the floor the cauldron was resting
    // on does not count as its first contact.
    cauldron->arm_burst();
    cauldron->throw_from(carry_level::at({0, 3, 0}), {0, 0, 0});
    int frames = 0;
    // The cap of 120 frames keeps the loop finite should no contact end the cauldron. More than 10
    // frames shows that neither arming nor throwing set it off.
    while (rig.owner.keeps(cauldron.get()) && frames < 120) {
        EXPECT_GT(cauldron->body()->GetPosition().y, 0.3f) << "it ends where it meets the floor";
        rig.step();
        ++frames;
    }
    EXPECT_FALSE(rig.owner.keeps(cauldron.get()));
    EXPECT_GT(frames, 10) << "a fall of 2.5 units";
    EXPECT_EQ(rig.owner.living_count(), 1u) << "the burst";
}

TEST_F(ItemPickup, TriggerContactsEndItemsWithTheirBurstOnlyWhenArmed)
{
    // Bit 0x40 ends an unarmed cauldron with a burst, but not together with 0x1000, and a crystal
    // ignores it. In a death zone the item ends either way, and only the arming decides about the
    // burst.
    const struct {
        const char* type;
        bool armed;
        std::uint32_t bits;
        bool ends;
        bool bursts;
    } rows[] = {
        {"pickup_cauldron", false, 0x40, true, true},  // an entity's reaction sphere arms it
        {"pickup_cauldron", false, 0x40 | 0x1000, false, false},
        {"pickup_crystal_red", false, 0x40, false, false},
        {"pickup_cannonball", false, 0x2000, true, false},  // a death zone
        {"pickup_cauldron", true, 0x2000, true, true},
        {"pickup_cauldron", false, 0x8, false, false},
    };
    for (const auto& row : rows) {
        const auto item = resting(row.type);
        if (row.armed)
            item->arm_burst();
        // Items that survive their row stay in the level, so the count is taken afresh for each
        // row. It includes the item itself: a bursting cauldron gives before - 1 + 1, the ball in
        // the death zone before - 1.
        const std::size_t before = rig.owner.living_count();
        touch_trigger(*item, other, row.bits);
        EXPECT_EQ(!rig.owner.keeps(item.get()), row.ends) << row.type << " " << row.bits;
        EXPECT_EQ(rig.owner.living_count(), before - (row.ends ? 1 : 0) + (row.bursts ? 1 : 0))
            << row.type << " " << row.bits;
        rig.owner.start_frame();
    }
}

TEST_F(ItemPickup, OnlyAZeroStrengthGrabWithATakerTakesTheItem)
{
    // Bit 0x20 makes the item consider the other side's offer. An offer with a taker settles the
    // contact even when it is no grab, so the death zone bit beside it has no effect; without a
    // taker that bit still ends the item. The last row offers a proper grab but lacks 0x20.
    const struct {
        tal::reaction offer;
        std::uint32_t bits;
        bool taken;
        bool ends;
    } rows[] = {
        {tal::grab_reaction(other.taker()), 0x20, true, true},
        {tal::place_item_totem_reaction(other.taker(), 2.0f), 0x20 | 0x2000, false,
         false},                                                   // the death zone is skipped
        {tal::player_reaction(0.0f), 0x20 | 0x2000, false, true},  // no taker: on to the zone
        {tal::grab_reaction(other.taker()), 0x40, false, false},
    };
    for (const auto& row : rows) {
        other.held.reset();
        const auto item = resting("pickup_crystal_blue");
        other.answer = row.offer;
        touch_trigger(*item, other, row.bits);
        EXPECT_EQ(other.held == item, row.taken) << row.offer.kind.text();
        EXPECT_EQ(!rig.owner.keeps(item.get()), row.ends) << row.offer.kind.text();
        if (row.taken) {
            EXPECT_EQ(item->body()->GetPosition(), (vec3{0, 100, 0}));
        }
        rig.owner.start_frame();
    }
}

TEST_F(ItemPickup, AGrabSphereThatReachesTheItemTakesIt)
{
    const auto item = resting("pickup_cauldron");
    // With a radius of 0.4 the grabber's near side is at x = 1.1, and at 0.5 after the move, so
    // the item's reach has to end between the two. Here a real collision step makes the contact.
    hand grabber{rig.triggers, {1.5f, 0.5f, 0}, 0.4f, 0x20};
    grabber.answer = tal::grab_reaction(grabber.taker());
    rig.step();
    EXPECT_EQ(grabber.held, nullptr) << "out of reach";
    grabber.move_to({0.9f, 0.5f, 0});
    rig.step();
    EXPECT_EQ(grabber.held, item);
    EXPECT_FALSE(rig.owner.keeps(item.get()));
}

TEST_F(ItemPickup, AnswersWithItsTypeAtRestAndInFlight)
{
    const auto ball = resting("pickup_cannonball");
    EXPECT_EQ(ball->reaction().kind, re::name("pickup_cannonball"));
    EXPECT_EQ(ball->reaction().strength, 1.0f);
    ball->throw_from(carry_level::at({0, 0.5f, 0}), {0, 10, 8});
    rig.step(5);
    EXPECT_GT(Ostrel::LengthSquared(ball->body()->GetVelocity()), 1.0f);
    EXPECT_EQ(ball->reaction().kind, re::name("pickup_cannonball")) << "its trigger sphere never moves on its own";
}

TEST_F(ItemPickup, FallingOutOfTheWorldEndsItAStepLateAndWithoutABurst)
{
    level.floor->SetSpace(nullptr);
    // Falling at 6 units a second, the body covers about 0.1 in a step of 1/60 second: from
    // -998.99 to -999.09, past -999. The trigger lags by one step, so the end comes in the second.
    const auto cauldron = level.place_item("pickup_cauldron", {40, -998.99f, 0}, {0, -6, 0});
    cauldron->arm_burst();
    cauldron->set_spaces(rig.bodies, rig.triggers);
    EXPECT_EQ(level.frames_until_gone(cauldron.get(), 10), 2) << "the trigger is still above in the first step";
    EXPECT_LT(cauldron->body()->GetPosition().y, -999.0f);
    EXPECT_EQ(rig.owner.living_count(), 0u);
}

TEST_F(ItemPickup, OutOfViewAMovingItemFliesOnUndrawnAndAStillOneStops)
{
    const auto ball = resting("pickup_cannonball");
    const auto crystal = level.place_item("pickup_crystal_red", {-3, 0.5f, 0});
    rig.step(3);
    ASSERT_TRUE(drawn(*ball));
    ASSERT_TRUE(drawn(*crystal));
    rig.draw();

    ball->throw_from(carry_level::at({0, 0.5f, 0}), {0, 20, -20});
    rig.look_at({0, 3, 42}, {0, 0, 60});
    rig.step(30);
    EXPECT_FALSE(drawn(*ball));
    EXPECT_FALSE(drawn(*crystal));
    // Both are undrawn, but only the resting crystal leaves the body space; the ball must stay in
    // it to go on moving.
    EXPECT_EQ(crystal->body()->GetSpace(), nullptr);
    EXPECT_EQ(ball->body()->GetSpace(), rig.bodies);
    const float z = ball->body()->GetPosition().z;
    rig.step(5);
    EXPECT_LT(ball->body()->GetPosition().z, z - 1.0f) << "it flies on";
    EXPECT_EQ(ball->position(), ball->body()->GetPosition()) << "and its locality position with it";
}

TEST_F(ItemPickup, ACarriedItemIsDrawnWhereverItIsCarried)
{
    const auto crystal = resting("pickup_crystal_green");
    crystal->set_spaces({}, {});
    EXPECT_TRUE(crystal->held());
    // Steps of 0.5 are exact in float, so the last pass has z = -39.5 and the positions below can
    // be compared for equality.
    for (float z = 0; z > -40; z -= 0.5f) {
        crystal->hold_at(carry_level::at({0, 1, z}));
        rig.look_at({0, 3, z + 12}, {0, 0, z});
        rig.step();
    }
    EXPECT_EQ(crystal->position(), (vec3{0, 1, -39.5f}));
    EXPECT_TRUE(drawn(*crystal));
    EXPECT_EQ(crystal->graph().transform().t, (vec3{0, 1, -39.5f}));
    EXPECT_EQ(crystal->body()->GetSpace(), nullptr) << "carried, it meets nothing";
    rig.draw();
}

}  // namespace
