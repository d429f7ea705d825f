// Cannon riders in a level with a probe avatar: when one shows itself, its one shot, the blows it
// takes, and an appearance cut short.

#include "entities/cannon_rider/cannon_rider.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cmath>

#include "game/entities/enemy_rig/enemy_level.h"
#include "game/entities/enemy_rig/probe_player.h"

namespace {

using enemy_test::vec3;
using tal::cannon_rider;

// The frame limits in the tests rest on these lengths: fade in, Fire and fade out take about 20 +
// 30 + 20 = 70 frames, so a loop of 200 sees an appearance out.
constexpr int fade_frames = 20;
constexpr int fire_frames = 30;

class CannonRider : public testing::Test {
protected:
    CannonRider()
    {
        enemy_test::write_enemy_model(level.data, "Cannon_Rider.model",
                                      {{"Fire", fire_frames}, {"FadeIn", fade_frames}, {"FadeOut", fade_frames}});
        enemy_test::write_enemy_model(level.data, "Cannon_Ball.model", {});
        // With x and z unequal, the heading atan2(4, 3), about 0.93, would come out wrong if the
        // two were swapped.
        probe = boost::make_shared<probe_player>(*level.rig, vec3{4, 0, 3});
        subject = tal::make_cannon_rider(level.handler, 2, 1, Ostrel::Xfm<3, float>().Identity(),
                                         boost::weak_ptr<const tal::target>(probe));
        level.place(subject);
        // This step is spent before a test starts counting, so the waits measured below begin
        // after it.
        level.rig->step();
    }

    ~CannonRider() override
    {
        subject.reset();
        probe.reset();
    }

    // Frames until the rider shows itself, at most limit.
    int frames_until_shown(int limit)
    {
        for (int frame = 1; frame <= limit; ++frame) {
            level.rig->step();
            if (!subject->hidden())
                return frame;
        }
        // A miss gives limit + 1, which callers tell from success on the last frame: with a limit
        // of 400, 400 passes and 401 fails.
        return limit + 1;
    }

    int frames_until(int state, int limit) { return level.frames_until(*subject, state, limit); }

    // Lands one blow by putting the probe on the rider for a single step, with the hit sphere as
    // its sole shape, and then taking it back. That step is also a frame of the rider's clip, and
    // the probe stays armed or bare afterwards.
    void strike(bool armed)
    {
        probe->arm(armed);
        probe->wear(1u << probe_player::hit_sphere);
        const vec3 back = probe->position();
        probe->move_to(subject->body().position());
        level.rig->step();
        // Clears just the hit sphere's bit, so that later steps land no second blow.
        probe->wear(probe_player::all_shapes & ~(1u << probe_player::hit_sphere));
        probe->move_to(back);
    }

    // Whether this appearance fires, and the appearance played out to its hiding.
    bool appearance_fires()
    {
        EXPECT_LE(frames_until_shown(400), 400);
        bool fired = false;
        for (int frame = 0; frame < 200 && !subject->hidden(); ++frame) {
            level.rig->step();
            // Latched, since the shot may be gone before the rider hides. The loop still runs on
            // to the hiding, so that the next call meets a fresh appearance.
            fired = fired || subject->shot() != nullptr;
        }
        return fired;
    }

    enemy_test::enemy_level level{"cannon_rider_test"};
    boost::shared_ptr<probe_player> probe;
    boost::shared_ptr<cannon_rider> subject;
};

TEST_F(CannonRider, ShowsItselfAfterThreeHundredAndOneFramesAndFiresOnceWhereTheAvatarStood)
{
    EXPECT_TRUE(subject->hidden());
    EXPECT_EQ(frames_until_shown(400), cannon_rider::hidden_frames + 1);
    // Aimed as it showed itself: the avatar may go.
    EXPECT_NEAR(subject->facing(), std::atan2(4.0f, 3.0f), 1e-3f);
    // A shot aimed only now would head for about -1.57 and fail the heading check below.
    probe->move_to({-6, 0, 0});
    ASSERT_LE(frames_until(cannon_rider::fire, 40), 40);
    ASSERT_NE(subject->shot(), nullptr);
    const vec3 start = subject->shot()->position();
    EXPECT_NEAR(start.y, cannon_rider::shot_height, 1e-3f);
    int lived = 0;
    vec3 last = start;
    while (subject->shot() && lived < 100) {
        // Read before the step, so it ends as the shot's last position. When lived is shot_frames
        // + 1, start and last lie shot_frames steps apart, the distance checked below at 60 steps
        // a second.
        last = subject->shot()->position();
        level.rig->step();
        ++lived;
    }
    EXPECT_EQ(lived, cannon_rider::shot_frames + 1);
    const vec3 flown = last - start;
    EXPECT_NEAR(std::atan2(flown.x, flown.z), std::atan2(4.0f, 3.0f), 1e-2f);
    EXPECT_NEAR(Ostrel::Length(flown), cannon_rider::shot_speed * float(cannon_rider::shot_frames) / 60.0f, 0.5f);
    // One shot an appearance: it fades out and hides.
    for (int frame = 0; frame < 100 && !subject->hidden(); ++frame)
        EXPECT_EQ(subject->shot(), nullptr);
    EXPECT_TRUE(subject->hidden() || subject->state() == cannon_rider::fade_out);
}

TEST_F(CannonRider, ThreeBareBlowsOrTwoArmedOnesEndItWithCoins)
{
    struct row {
        bool armed;
        int blows;
    };
    for (const row& r : {row{false, 3}, row{true, 2}}) {
        SCOPED_TRACE(r.armed);
        for (int blow = 0; blow < r.blows; ++blow) {
            // The rider must outlast the blows before the last: the bare row finds it kept before
            // blows 0, 1 and 2 and gone after the third.
            ASSERT_TRUE(level.rig->owner.keeps(subject.get())) << blow;
            // The limit covers a whole wait and fade in, about 301 + 20 frames.
            ASSERT_LE(frames_until(cannon_rider::fire, 400), 400);
            strike(r.armed);
            ASSERT_LE(frames_until(cannon_rider::fade_out, 3), 3);
            // Sees the fade out through so that the next blow waits for a new appearance; after
            // the last blow the owner letting go ends the loop instead.
            for (int frame = 0; frame < 40 && level.rig->owner.keeps(subject.get()) && !subject->hidden(); ++frame)
                level.rig->step();
        }
        level.rig->step();
        EXPECT_FALSE(level.rig->owner.keeps(subject.get()));
        EXPECT_EQ(level.rig->owner.loot_positions.size(), 1u);
        level.rig->owner.loot_positions.clear();
        subject = tal::make_cannon_rider(level.handler, 2, 1, Ostrel::Xfm<3, float>().Identity(),
                                         boost::weak_ptr<const tal::target>(probe));
        level.place(subject);
        level.rig->step();
    }
}

TEST_F(CannonRider, AHitDuringFadeInFadesOutWithoutFiring)
{
    ASSERT_LE(frames_until_shown(400), 400);
    level.rig->step(3);
    ASSERT_EQ(subject->state(), cannon_rider::fade_in);
    strike(false);
    for (int frame = 0; frame < 60 && !subject->hidden(); ++frame) {
        level.rig->step();
        EXPECT_NE(subject->state(), cannon_rider::fire);
    }
    EXPECT_TRUE(subject->hidden());
    EXPECT_EQ(subject->shot(), nullptr);
    // The blow counts although the rider was still fading in.
    EXPECT_EQ(subject->health(), 2.0f);
}

// Its counter goes back to 0 only when the Fire clip ends: the appearance after one cut short in
// Fire plays its Fire through without a shot, and the one after that fires again.
TEST_F(CannonRider, AnAppearanceCutShortInFireLeavesOnlyTheNextWithoutAShot)
{
    ASSERT_LE(frames_until(cannon_rider::fire, 400), 400);
    // Still well inside the 30 frames of Fire, so the blow lands before the clip's end can reset
    // the counter.
    level.rig->step(5);
    ASSERT_NE(subject->shot(), nullptr) << "fired on its first Fire frame";
    strike(false);
    for (int frame = 0; frame < 100 && !subject->hidden(); ++frame)
        level.rig->step();
    EXPECT_GT(subject->fire_counter(), 0);
    // The order of the two calls matters: the first plays out the appearance whose Fire runs to
    // its end and resets the counter, which lets the second one fire.
    EXPECT_FALSE(appearance_fires());
    EXPECT_TRUE(appearance_fires());
}

}  // namespace
