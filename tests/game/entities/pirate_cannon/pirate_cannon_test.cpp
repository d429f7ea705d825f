// Pirate cannons in a level rig, loaded and fired through the contacts their model reports, and
// the cannon balls they fire: where a ball starts and how it flies, and when it leaves.

#include "entities/pirate_cannon/pirate_cannon.h"

#include <gtest/gtest.h>

#include <boost/weak_ptr.hpp>

#include "Solid/Space3.h"
#include "entities/pirate_cannon/cannon_ball.h"
#include "game/entities/carry_level/carry_level.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

// Contacts are handed straight to the cannon instead of arising from overlaps, so a test picks the
// exact bits: 0x20 loads, 0x4 strikes, and 0x8 stands for a touch that does neither.
class PirateCannon : public testing::Test {
protected:
    boost::shared_ptr<tal::pirate_cannon> place(bool loaded)
    {
        cannon = tal::make_pirate_cannon(level.next_id++, carry_level::at({0, 0, 0}), loaded, level.handler);
        rig.owner.add(cannon);
        rig.locality->register_local(cannon);
        rig.step();
        return cannon;
    }
    void touch(hand& other, std::uint32_t bits) { cannon->on_contact(other.touching(bits)); }
    // A cannon ball item that the hand has taken from the level.
    boost::shared_ptr<tal::item_pickup> give_ball(hand& to)
    {
        // Taking the item out of its spaces leaves it only in the hand. The hand's answer carries
        // its taker, through which the cannon can ask for the ball when it is touched.
        auto ball = level.place_item("pickup_cannonball", {3, 0.5f, 0});
        ball->die();
        ball->set_spaces({}, {});
        to.held = ball;
        to.answer = tal::cannon_load_reaction(to.taker());
        return ball;
    }
    // The cannon ball whose hit sphere is within a unit of the point.
    tal::cannon_ball* ball_near(const vec3& point)
    {
        // Room for one hit is enough, as tests look where a single ball is expected. The cast
        // gives null when the collider found is something else.
        Ostrel::Reference<Ostrel::Solid::Object3> hits[1];
        if (rig.triggers->QueryShape(Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 1.0f), point, 0x200, hits, 1) == 0)
            return nullptr;
        return dynamic_cast<tal::cannon_ball*>(tal::collider_of(*hits[0]));
    }
    // Steps until the graph is in the state; the frames run.
    int frames_until_state(int state, int limit = 200)
    {
        // Gives 0 when the graph is already in the state, and the limit when it never gets there.
        int frames = 0;
        while (cannon->graph().state() != state && frames < limit) {
            rig.step();
            ++frames;
        }
        return frames;
    }

    // The order of these members matters: rig refers into level, and loader is built from
    // rig.triggers, so level must come first. It is also destroyed last.
    carry_level level{"pirate_cannon_test"};
    level_rig& rig = *level.rig;
    boost::shared_ptr<tal::pirate_cannon> cannon;
    hand loader{rig.triggers, {0, 0.6f, 2}, 0.3f, 0};
};

TEST_F(PirateCannon, LoadedByTheCarrierItClosesFiresAndOpensAgain)
{
    place(false);
    EXPECT_EQ(cannon->graph().state(), tal::pirate_cannon::open);
    EXPECT_EQ(cannon->reaction().kind, re::name("cannon_load"));
    // Weak, because a shared pointer here would keep the item alive and the expiry check below
    // could never pass.
    boost::weak_ptr<tal::item_pickup> ball_item = give_ball(loader);

    touch(loader, 0x20);
    EXPECT_TRUE(cannon->loaded());
    EXPECT_EQ(loader.held, nullptr) << "the carrier gave up its ball";
    EXPECT_EQ(cannon->reaction().kind, re::name("nothing"));
    rig.step();
    EXPECT_TRUE(ball_item.expired()) << "the item left the level through the cannon's owner";

    hand second{rig.triggers, {0, 0.6f, 2}, 0.3f, 0};
    give_ball(second);
    touch(second, 0x20);
    EXPECT_NE(second.held, nullptr) << "a loaded cannon takes no second ball";
    // Zero exchanges shows that the cannon did not even ask for the ball, rather than asking and
    // giving it back.
    EXPECT_EQ(second.exchanges, 0);

    EXPECT_EQ(cannon->graph().state(), tal::pirate_cannon::closing);
    EXPECT_NEAR(frames_until_state(tal::pirate_cannon::firing), 30, 1) << "the half-second \"Close\"";
    EXPECT_EQ(rig.events->value(re::name("GLOBAL_Cannon_Closed")), 1) << "its closing tells the level";
    EXPECT_FALSE(cannon->loaded());
    // One frame after leaving the muzzle the ball is at y = 0.533 + 4 / 60 = 0.6 and z = -2 - 15 /
    // 60 = -2.25, well within the unit that ball_near searches.
    EXPECT_NE(ball_near({0, 0.6f, -2.2f}), nullptr);
    EXPECT_NEAR(frames_until_state(tal::pirate_cannon::open), 31, 1) << "the half-second \"Fire\"";
    EXPECT_EQ(cannon->reaction().kind, re::name("cannon_load"));
}

TEST_F(PirateCannon, ALoadedCannonFiresOnAStrikeWithoutClosing)
{
    place(true);
    touch(loader, 0x20);
    EXPECT_EQ(loader.exchanges, 0) << "already loaded";
    touch(loader, 0x8);
    rig.step();
    EXPECT_EQ(cannon->graph().state(), tal::pirate_cannon::open) << "only a strike fires";

    touch(loader, 0x4);
    rig.step();
    EXPECT_EQ(cannon->graph().state(), tal::pirate_cannon::firing);
    EXPECT_FALSE(cannon->loaded());
    frames_until_state(tal::pirate_cannon::open);
    EXPECT_EQ(cannon->graph().state(), tal::pirate_cannon::open);
    // The same strike that fired it before does nothing now, because firing used up the load.
    touch(loader, 0x4);
    rig.step();
    EXPECT_EQ(cannon->graph().state(), tal::pirate_cannon::open) << "fired, it waits for a ball";
}

TEST_F(PirateCannon, ABallFliesStraightFromTheMuzzleAndLeavesOnItsStep122)
{
    place(true);
    touch(loader, 0x4);
    rig.step();
    // The identity basis fires along -z, a little up, from 2 units down the barrel.
    const vec3 start{0, 4.0f * 0.13333334f, -2};
    // The start above is this velocity run for 2 / 15 = 0.1333 seconds, which gives y = 4 * 0.1333
    // = 0.533 and z = -2.
    const vec3 velocity{0, 4, -15};
    tal::cannon_ball* ball = ball_near(start);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->id, cannon->id);
    EXPECT_EQ(ball->body()->GetVelocity(), velocity);
    EXPECT_EQ(ball->reaction().kind, re::name("shot_cannonball"));
    EXPECT_NE(ball->visible().Space(), nullptr);
    // Starts at 1 because the step that fired the ball has already moved it one frame along its
    // path.
    int steps = 1;
    while (rig.owner.keeps(ball) && steps < 200) {
        const vec3 expected = start + velocity * (float(steps) / 60.0f);
        ASSERT_NEAR(ball->body()->GetPosition().y, expected.y, 1e-2f) << "no gravity, at step " << steps;
        ASSERT_NEAR(ball->body()->GetPosition().z, expected.z, 1e-2f) << steps;
        // Exact equality: the hit sphere is a separate object and has to be carried along with the
        // body on each step, or strikes would land where the ball no longer is.
        EXPECT_EQ(ball->hit_sphere()->GetPosition(), ball->body()->GetPosition());
        rig.step();
        ++steps;
    }
    EXPECT_EQ(steps, 122);
}

TEST_F(PirateCannon, ABallBelowTheLevelLeavesAtOnce)
{
    // At 15 units a second it falls 0.25 in a frame, from -99.9 to -100.15, so the first step
    // already takes it out.
    const auto ball = tal::make_cannon_ball(rig.entity_processes, rig.bodies, rig.triggers, rig.visibles,
                                            {0, -99.9f, 0}, {0, -15, 0}, 5);
    rig.owner.add(ball);
    EXPECT_EQ(level.frames_until_gone(ball.get(), 10), 1);
}

TEST_F(PirateCannon, ABallThatStopsMovingStillLeaves)
{
    const struct {
        const char* how;
        vec3 velocity;
    } cases[] = {{"never moving", {0, 0, 0}}, {"moving", {0, 0, -15}}, {"stopped after a frame", {0, 0, 5}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const auto ball = tal::make_cannon_ball(rig.entity_processes, rig.bodies, rig.triggers, rig.visibles, {0, 5, 0},
                                                c.velocity, 5);
        rig.owner.add(ball);
        // Only the third case has a positive z, which marks it as the one to stop by hand after a
        // frame.
        if (c.velocity.z > 0) {
            rig.step();
            ball->body()->SetVelocity({0, 0, 0});
        }
        // The frame already run in the stopped case is added back, so all three cases must give
        // the same total: a ball's time is counted in steps, not in distance flown.
        EXPECT_EQ(level.frames_until_gone(ball.get(), 200) + (c.velocity.z > 0 ? 1 : 0),
                  tal::cannon_ball::flight_steps + 1);
    }
}

}  // namespace
