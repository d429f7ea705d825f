// The avatar played by scripted buttons on the demo level's ground at a fixed 1/60 s: it jumps
// and lands, is hurt and knocked back, dies and comes back at its last checkpoint, falls out of
// the world, and ends the level by collecting its level coin. Buttons given to frame() are
// handed over after that frame's step, so the avatar acts on them in the next frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "avatar_world.h"
#include "entities/checkpoint/checkpoint.h"
#include "entities/death_zone/death_zone.h"
#include "world/reactions/reaction.h"

namespace {

using avatar_test::access;
using avatar_test::avatar_world;
using avatar_test::buttons;
using avatar_test::prop;
using avatar_test::vec3;

// The tests below put the checkpoint at x 18, the level coin at 19, the scripted walk's target at
// 20 and the lava at 22, as absolute positions. Moving this point changes the walking distances
// and may break their frame limits.
constexpr vec3 start{16, 0, 0};

buttons jump()
{
    buttons b;
    b.jump = true;
    return b;
}

buttons walk_east()
{
    buttons b;
    b.x = 1;
    return b;
}

class AvatarScenario : public testing::Test {
protected:
    // gtest makes a new fixture, and so a new world, for each test. Frame numbers in the messages
    // count from the end of this settling, not from the making of the world.
    void SetUp() override { world.stand_at(start); }

    tal::avatar& avatar() { return *world.avatar; }
    float vy() { return (*avatar().creature()->body())->GetVelocity().y; }

    avatar_world world;
};

TEST_F(AvatarScenario, JumpsAndLands)
{
    ASSERT_TRUE(avatar().creature()->grounded());
    EXPECT_EQ(avatar().state(), tal::state_idle);
    EXPECT_NEAR(avatar().body_position().y, 0.0f, 0.01f);

    // The press reaches the avatar after frame 1's step, frame 2's step takes it in, and the state
    // changes in frame 3.
    world.frame(jump());
    world.frame();
    EXPECT_EQ(avatar().state(), tal::state_idle) << "frame 2: the jump is asked for";
    world.frame();
    EXPECT_EQ(avatar().state(), tal::state_jump) << "frame 3: and begins";
    // Gravity is 30 a second squared, so one step of 1/60 s takes 0.5 off the launch speed and
    // leaves 11.5.
    EXPECT_NEAR(vy(), 12.0f - 0.5f, 0.01f) << "launched at 12, one step of gravity since";

    // Holds state changes rather than one entry per frame, so the whole jump can be compared as a
    // short sequence. It starts with the jump state already reached in frame 3.
    std::vector<int> states{avatar().state()};
    float highest = 0;
    // Stays 0 if no landing comes by frame 120, which then fails the lower bound below.
    int landed = 0;
    for (int frame = 4; frame <= 120 && landed == 0; ++frame) {
        world.frame();
        highest = std::max(highest, avatar().body_position().y);
        if (states.back() != avatar().state())
            states.push_back(avatar().state());
        if (avatar().state() == tal::state_land)
            landed = frame;
    }
    // With g at 30 this is 144 / 60 = 2.4. The tolerance covers the difference between fixed steps
    // and the exact curve.
    EXPECT_NEAR(highest, 12.0f * 12.0f / 60.0f, 0.15f) << "v^2 / 2g";
    // Rising and falling at 30 take 2 x 12 / 30 = 0.8 s, or 48 frames. Counted from the launch in
    // frame 3, that puts the landing near frame 51.
    EXPECT_GT(landed, 45);
    EXPECT_LT(landed, 60) << "about 0.8 s in the air";
    EXPECT_EQ(states, (std::vector<int>{tal::state_jump, tal::state_fall, tal::state_land}));
    EXPECT_NEAR(avatar().body_position().y, 0.0f, 0.05f);

    world.frames_until([this] { return avatar().state() == tal::state_idle; }, 60);
    EXPECT_EQ(avatar().state(), tal::state_idle) << "after the landing clip";
    EXPECT_NEAR(avatar().body_position().x, start.x, 0.01f) << "straight up and down";
}

TEST_F(AvatarScenario, IsHurtAndKnockedBackThenInvulnerable)
{
    // The sphere sits on the avatar's west side and pushes east, so the knock carries it out of
    // contact. The prop stays in the trigger space until the test ends.
    prop spikes(world.level.triggers, avatar().body_position() + vec3{-0.5f, 0.8f, 0}, 0.3f, 0x200,
                tal::push_reaction(20, {1, 0, 0}));
    world.frame();
    EXPECT_TRUE(avatar().hurt()) << "frame 1: the contact comes after the step";
    EXPECT_FLOAT_EQ(avatar().health_value(), 80.0f);
    world.frame();
    // The count is 180 in frame 2 and falls by one a frame: it reaches 0 in frame 182 and goes
    // below 0 in frame 183. Zero still protects, and a negative value means vulnerable.
    EXPECT_EQ(avatar().invulnerability(), 180) << "frame 2: the hurt is served";
    EXPECT_GT(vy(), 7.0f) << "thrown upward by 8.4";
    EXPECT_GT((*avatar().creature()->body())->GetVelocity().x, 7.0f) << "and back by 5 x 1.44";
    world.frame();
    EXPECT_EQ(avatar().state(), tal::state_hit) << "frame 3: it plays the hit";

    world.frames(60);
    EXPECT_GT(avatar().body_position().x, start.x + 1.0f) << "frame 63: knocked away from the spikes";
    EXPECT_FLOAT_EQ(avatar().health_value(), 80.0f);

    // Measured again because the avatar has been thrown away from the first spikes. The second
    // ones touch it where it is now and remain there until the protection ends.
    const vec3 back = avatar().body_position() + vec3{-0.5f, 0.8f, 0};
    prop more(world.level.triggers, back, 0.3f, 0x200, tal::push_reaction(20, {1, 0, 0}));
    world.frames(30);
    EXPECT_FLOAT_EQ(avatar().health_value(), 80.0f) << "frame 93: still invulnerable";
    EXPECT_FALSE(avatar().targetable());
    // 3 + 60 + 30 + 89 makes frame 182, the last protected one. Changing an earlier frame count
    // shifts this boundary.
    world.frames(89);
    EXPECT_EQ(avatar().invulnerability(), 0);
    EXPECT_FLOAT_EQ(avatar().health_value(), 80.0f) << "frame 182: still invulnerable";
    world.frame();
    EXPECT_LT(avatar().invulnerability(), 0) << "frame 183: vulnerable again";
    EXPECT_TRUE(avatar().targetable());
    EXPECT_FLOAT_EQ(avatar().health_value(), 60.0f) << "the spikes it still touches hurt it at once";
}

TEST_F(AvatarScenario, DiesInLavaAndRespawnsAtTheLastCheckpoint)
{
    // The two transforms differ in height, 0.5 against 1, so the later comparison shows that the
    // respawn transform was stored and not the trigger's.
    Ostrel::Xfm<3, float> trigger = Ostrel::Xfm<3, float>().Identity(), respawn = trigger;
    trigger.t = {18, 0.5f, 0};
    respawn.t = {18, 1, 0};
    // A sphere of radius 1 around x 18 covers 17 to 19. The lava's sphere starts at 21, so a walk
    // east from 16 meets the checkpoint first.
    const auto checkpoint =
        tal::make_checkpoint(1, trigger, respawn, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 1), re::name("cp"));
    world.level.owner.add(checkpoint);
    world.level.locality->register_local(checkpoint);
    Ostrel::Xfm<3, float> lava_at = Ostrel::Xfm<3, float>().Identity();
    lava_at.t = {22, 0, 0};
    const auto lava =
        tal::make_death_zone(2, lava_at, "Lava", world.level.triggers, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 1),
                             world.level.entity_processes);
    world.level.owner.add(lava);
    // Gives the avatar something to lose, so that the later check for 0 coins proves a drop.
    access::set_coins(avatar(), 30);

    const int walked = world.frames_until([this] { return avatar().health_value() <= 0; }, 180, walk_east());
    ASSERT_LT(walked, 180) << "it never reached the lava";
    EXPECT_EQ(avatar().respawn_point(), respawn.t) << "the checkpoint on the way";
    EXPECT_EQ(avatar().death_cause(), tal::cause_lava);

    // No buttons are passed, so the walk ends here. Dying takes two steps: the first drops the
    // coins and throws the body up, the second shows the death state.
    world.frame();
    EXPECT_TRUE(avatar().death_begun()) << "the first dead step";
    EXPECT_EQ(avatar().coins(), 0) << "dropped";
    EXPECT_GT(vy(), 8.0f) << "lava throws it up";
    world.frame();
    EXPECT_EQ(avatar().state(), tal::state_death) << "then dies";

    // If the clip never ended, this would stop at 120 and the idle check below would fail.
    // Protection is read in the very frame the state changes, so it still has its full 180.
    const int dying = world.frames_until([this] { return avatar().state() != tal::state_death; }, 120);
    EXPECT_GT(dying, 50) << "the death clip plays out";
    EXPECT_EQ(avatar().state(), tal::state_idle);
    EXPECT_NEAR(avatar().body_position().x, respawn.t.x, 0.05f) << "back at the checkpoint";
    EXPECT_NEAR(avatar().body_position().z, respawn.t.z, 0.05f);
    EXPECT_FLOAT_EQ(avatar().health_value(), 50.0f);
    EXPECT_EQ(avatar().invulnerability(), 180);
    EXPECT_FALSE(avatar().death_begun());
}

TEST_F(AvatarScenario, FallingOutOfTheWorldKillsWithAPitDeath)
{
    const vec3 nowhere{200, 5, 200};
    avatar().set_position(nowhere);
    float fastest = 0;
    // The condition also samples the speed, since it runs before each frame and once more after
    // the last. At 30 of gravity and 25 at most, falling from 5 to -50 takes about 2.6 s, or some
    // 160 frames of the 400.
    const int fell = world.frames_until(
        [&] {
            fastest = std::min(fastest, vy());
            return avatar().health_value() <= 0;
        },
        400);
    ASSERT_LT(fell, 400);
    EXPECT_LT(avatar().body_position().y, -50.0f);
    // Allows one step of gravity, 0.5, beyond the limit, plus a little rounding.
    EXPECT_GE(fastest, -25.0f - 0.5f - 1e-3f) << "no faster than 25 a second";
    EXPECT_EQ(avatar().death_cause(), tal::cause_fall_out);

    world.frames(2);
    EXPECT_EQ(avatar().state(), tal::state_pit_death);
    const int dying = world.frames_until([this] { return avatar().state() != tal::state_pit_death; }, 120);
    EXPECT_GT(dying, 50);
    EXPECT_EQ(avatar().state(), tal::state_idle) << "straight back, not through state 25";
    EXPECT_FLOAT_EQ(avatar().health_value(), 50.0f);
    // The start lies at y 0, so a height above 4 shows that it came back near the new position and
    // not to where it stood before.
    EXPECT_GT(avatar().body_position().y, nowhere.y - 1.0f) << "at its respawn point";
}

TEST_F(AvatarScenario, TheLevelCoinLeadsToTheDanceAndTheConfirmLeaves)
{
    world.place_pickup("LevelCoin", {19, 0.5f, 0});
    const int walked = world.frames_until([this] { return avatar().finished(); }, 120, walk_east());
    ASSERT_LT(walked, 120);
    EXPECT_EQ(world.collected, (std::vector<re::name>{re::name("LevelCoin")}));
    EXPECT_TRUE(tal::save_game_level_data::committed(&world.record));
    // Taken when the level is finished and compared 32 frames later, to show that the count no
    // longer moves.
    const int played = avatar().frames();

    world.frames(2);
    EXPECT_EQ(avatar().state(), tal::state_dance) << "it dances from the second frame on";
    world.frames(30);
    EXPECT_EQ(avatar().state(), tal::state_dance) << "for good";
    EXPECT_EQ(avatar().frames(), played) << "the clock stopped";
    EXPECT_FALSE(avatar().leave_requested());
    EXPECT_FALSE(avatar().targetable());

    buttons held;
    // Sets the held flag without the press flag, as on the later frames of a long press.
    held.strong_held = true;
    world.frames(3, held);
    EXPECT_FALSE(avatar().leave_requested()) << "a held button is no confirm";
    world.frame(jump());
    EXPECT_FALSE(avatar().leave_requested()) << "handed over after this step";
    world.frame();
    EXPECT_TRUE(avatar().leave_requested());
}

TEST_F(AvatarScenario, TheUmbrellaFloatsOncePerJump)
{
    avatar().collect(re::name("umbrella"));
    world.frame(jump());
    world.frames_until([this] { return avatar().state() == tal::state_fall; }, 60);
    ASSERT_EQ(avatar().state(), tal::state_fall) << "on the way down";

    buttons open;
    // The press and the hold come together for one frame. After that hold keeps the button down
    // without a new press.
    open.strong = open.strong_held = true;
    buttons hold;
    hold.strong_held = true;
    world.frame(open);
    std::vector<int> states;
    float slowest = 0;
    // The first sample is taken before another step runs, so the list opens with the fall state.
    // Sampling ends on the frame that touches ground, before a landing state shows.
    const int floated = world.frames_until(
        [&] {
            if (states.empty() || states.back() != avatar().state())
                states.push_back(avatar().state());
            if (avatar().state() == tal::state_float)
                slowest = std::min(slowest, vy());
            return avatar().creature()->grounded();
        },
        240, hold);
    ASSERT_LT(floated, 240);
    EXPECT_EQ(states, (std::vector<int>{tal::state_fall, tal::state_float_intro, tal::state_float}));
    EXPECT_GE(slowest, -3.0f - 0.5f - 1e-3f) << "drifting down at 3 a second";
    EXPECT_TRUE(avatar().weapon()->is_open());

    world.frames(3, hold);
    EXPECT_EQ(avatar().state(), tal::state_umbrella_special) << "landed with the umbrella up";
    world.frames(3);
    EXPECT_FALSE(avatar().weapon()->is_open()) << "let go: closed";

    // A second press in one airborne period does not float again.
    world.frame(jump());
    world.frames_until([this] { return avatar().state() == tal::state_fall; }, 60);
    world.frame(open);
    world.frames(5, hold);
    EXPECT_EQ(avatar().state(), tal::state_float) << "the first float of this jump";
    // Passing no buttons releases the umbrella, so the next press is a new one.
    world.frame();
    world.frames(3);
    // From the start of the fall to the check below, 14 frames pass. A drop from rest covers about
    // 0.8 in that time, against a jump of about 2.4.
    world.frame(open);
    world.frames(3, hold);
    EXPECT_NE(avatar().state(), tal::state_float_intro);
}

TEST_F(AvatarScenario, AScriptedWalkLeadsTheAvatarAndIgnoresTheButtons)
{
    Ostrel::Xfm<3, float> target = Ostrel::Xfm<3, float>().Identity();
    target.t = {20, 0, 2};
    avatar().add_walk_target(target);
    float highest = 0;
    for (int i = 0; i < 30; ++i) {
        world.frame(jump());
        highest = std::max(highest, avatar().body_position().y);
    }
    EXPECT_LT(highest, 0.05f) << "the jump button did nothing while walking";
    EXPECT_EQ(avatar().state(), tal::state_walk);
    world.frames(60);
    const tal::avatar::vec3 p = avatar().body_position();
    // The limit is on the squared distance, so the avatar must end within about 1.1 of the target.
    EXPECT_LT((p.x - 20) * (p.x - 20) + (p.z - 2) * (p.z - 2), 1.25f) << "within reach of the target";
    EXPECT_GT(p.x, 18.5f);
    EXPECT_EQ(avatar().state(), tal::state_idle);
    // The target's basis is the identity, which has 1 here. A yaw left over from the walk would
    // show as its cosine, below 1.
    EXPECT_NEAR(avatar().anim_graph().transform().basis.m[2][2], 1.0f, 1e-4f) << "facing as the target does";
}

}  // namespace
