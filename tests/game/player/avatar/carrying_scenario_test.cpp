// The avatar carries the level's things on the demo level's ground: it picks up a cannon ball
// lying ahead of it, walks it to an empty pirate cannon and loads it; the cannon closes and fires
// a ball across the level, which flies and ends.

#include <gtest/gtest.h>

#include "Solid/Space3.h"
#include "avatar_world.h"
#include "entities/carryable/item_pickup.h"
#include "entities/pirate_cannon/cannon_ball.h"
#include "entities/pirate_cannon/pirate_cannon.h"

namespace {

using avatar_test::avatar_world;
using avatar_test::buttons;
using avatar_test::vec3;

// The ball and the cannon are placed relative to this point: the ball 2 east at x 18, the cannon 7
// east at x 23.
constexpr vec3 start{16, 0, 0};

buttons walk_east()
{
    buttons b;
    b.x = 1;
    return b;
}

buttons interact()
{
    buttons b;
    b.interact = true;
    return b;
}

Ostrel::Xfm<3, float> placed(const vec3& at, float yaw = 0)
{
    Ostrel::Xfm<3, float> t;
    t.basis.YawRotation(yaw);
    t.t = at;
    return t;
}

class CarryingScenario : public testing::Test {
protected:
    void SetUp() override { world.stand_at(start); }

    tal::avatar& avatar() { return *world.avatar; }
    // A cannon ball in flight whose hit sphere is within reach of the point.
    tal::cannon_ball* flying_ball(const vec3& near, float reach)
    {
        // There is room for one hit. If another collider of this category is found first, the cast
        // below gives null, just as when nothing is in reach.
        Ostrel::Reference<Ostrel::Solid::Object3> hits[1];
        const auto probe = Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, reach);
        if (world.level.triggers->QueryShape(probe, near, 0x200, hits, 1) == 0)
            return nullptr;
        return dynamic_cast<tal::cannon_ball*>(tal::collider_of(*hits[0]));
    }

    avatar_world world;
};

TEST_F(CarryingScenario, APickedUpBallLoadsAnEmptyCannonThatFiresItAcrossTheLevel)
{
    const auto item =
        tal::make_item_pickup(101, "pickup_cannonball", placed(start + vec3{2, 0.5f, 0}), {0, 0, 0}, world.handler);
    world.level.owner.add(item);
    world.level.locality->register_local(item);
    // Turned to fire east, its breech to the west.
    const vec3 cannon_at = start + vec3{7, 0, 0};
    // The yaw is a quarter turn, -pi / 2.
    const auto cannon = tal::make_pirate_cannon(102, placed(cannon_at, -1.5707964f), false, world.handler);
    world.level.owner.add(cannon);
    world.level.locality->register_local(cannon);

    const int approached =
        world.frames_until([this] { return avatar().interact_state() == tal::state_pick_up; }, 60, walk_east());
    ASSERT_LT(approached, 60) << "the ball comes within reach";
    // This input has no direction, so the avatar stops walking as it asks for the item.
    world.frame(interact());
    ASSERT_LT(world.frames_until([this] { return avatar().carrying(); }, 60), 60);
    EXPECT_EQ(avatar().carried(), item);
    // Picking up moves ownership: the level's owner drops the item and the avatar holds it.
    EXPECT_FALSE(world.level.owner.keeps(item.get())) << "the avatar has it now";
    world.frames(40);
    EXPECT_TRUE(item->held());
    EXPECT_NE(item->graph().model.Space(), nullptr) << "drawn in its hand";

    const int walked =
        world.frames_until([this] { return avatar().interact_state() == tal::state_load_item; }, 240, walk_east());
    ASSERT_LT(walked, 240) << "the cannon comes within reach";
    world.frame(interact());
    ASSERT_LT(world.frames_until([&] { return cannon->loaded(); }, 60), 60);
    EXPECT_FALSE(avatar().carrying());
    const boost::weak_ptr<tal::item_pickup> gone = item;
    world.frames(2);
    EXPECT_EQ(cannon->graph().state(), tal::pirate_cannon::closing);

    world.frames_until([&] { return cannon->graph().state() == tal::pirate_cannon::firing; }, 60);
    // One frame after the firing state begins, the ball is in the trigger space and can be found.
    world.frame();
    // The probe of radius 1 is centred 2 east of the cannon, at x 25.
    tal::cannon_ball* ball = flying_ball(cannon_at + vec3{2, 0.6f, 0}, 1.0f);
    ASSERT_NE(ball, nullptr) << "fired from the muzzle";
    EXPECT_NEAR(ball->body()->GetVelocity().x, 15.0f, 1e-4f);
    int flown = 0;
    float furthest = 0;
    // The owner is asked before the ball is touched, because the pointer does not keep it alive
    // and a frame may destroy it. At 15 a second, 130 frames allow 32.5 of flight, well over the
    // 10 asked for below.
    while (world.level.owner.keeps(ball) && flown < 130) {
        // Read before the step, so the last value is from a frame in which the ball still existed.
        furthest = ball->body()->GetPosition().x;
        world.frame();
        ++flown;
    }
    EXPECT_FALSE(world.level.owner.keeps(ball)) << "it ends";
    EXPECT_GT(furthest, cannon_at.x + 10) << "after flying across the level";
    // The cannon answers with the loading reaction again, so it can take another ball.
    EXPECT_EQ(cannon->reaction().kind, re::name("cannon_load")) << "empty again";
}

}  // namespace
