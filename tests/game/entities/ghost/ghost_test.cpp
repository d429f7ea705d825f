// Ghosts in a level with a probe avatar: when one shows itself, how it drifts, through walls,
// and what makes it fade out and leave without coins.

#include "entities/ghost/ghost.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cmath>

#include "game/entities/enemy_rig/enemy_level.h"
#include "game/entities/enemy_rig/probe_player.h"
#include "world/level_names/reaction_kinds.h"

namespace {

using enemy_test::vec3;
using tal::ghost;

class Ghost : public testing::Test {
protected:
    Ghost()
    {
        enemy_test::write_enemy_model(level.data, "Creepy_Ghost.model",
                                      {{"FadeIn", 30}, {"FadeOut", 30}, {"Idle", 60}});
    }

    ~Ghost() override
    {
        subject.reset();
        probe.reset();
    }

    void start(const vec3& at, const vec3& probe_at)
    {
        probe = boost::make_shared<probe_player>(*level.rig, probe_at);
        Ostrel::Xfm<3, float> placement = Ostrel::Xfm<3, float>().Identity();
        placement.t = at;
        // The ghost gets only a weak pointer, so the fixture's probe has to live for as long as
        // the ghost should see it.
        subject = tal::make_ghost(level.handler, 1, placement, boost::weak_ptr<const tal::target>(probe));
        level.place(subject);
        level.rig->step();
    }

    int frames_until(int state, int limit) { return level.frames_until(*subject, state, limit); }

    enemy_test::enemy_level level{"ghost_test"};
    boost::shared_ptr<probe_player> probe;
    boost::shared_ptr<ghost> subject;
};

TEST_F(Ghost, ShowsItselfWithinFiveHorizontallyWhateverTheHeight)
{
    struct row {
        vec3 probe_at;
        bool shows;
    };
    // 3 and 4 make exactly 5, which still counts; 3.1 and 4 make about 5.06, which does not. The
    // second row is 12 up and shows the ghost all the same.
    const row table[] = {
        {{3, 0, 4}, true}, {{3, 12, 4}, true}, {{0, 0, -5}, true}, {{3.1f, 0, 4}, false}, {{0, 0, 20}, false},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.probe_at.y);
        start({0, 0, 0}, r.probe_at);
        level.rig->step(3);
        EXPECT_EQ(!subject->waiting(), r.shows);
        EXPECT_EQ(subject->state() == ghost::fade_in, r.shows);
        // Each row makes a new ghost in the same level, so the old one is ended and the old probe
        // dropped first.
        subject->die();
        level.rig->step();
        probe.reset();
    }
}

TEST_F(Ghost, DriftsAtAFixedPaceAndFadesOnceFourFromItsAnchorWithoutCoins)
{
    start({0, 0, 0}, {0, 0, -5});
    level.rig->step();
    ASSERT_FALSE(subject->waiting());
    EXPECT_NEAR(subject->drift().z, -ghost::drift_speed, 1e-6f);
    // It goes where the avatar stood, not where it goes.
    probe->move_to({20, 0, 20});
    const vec3 from = subject->body().position();
    level.rig->step(50);
    // The starting point is taken once the drift has begun, so 50 frames give 50 whole steps, and
    // x stays 0 although the avatar has left for 20.
    EXPECT_NEAR(subject->body().position().z - from.z, -50 * ghost::drift_speed, 1e-3f);
    EXPECT_NEAR(subject->body().position().x, 0.0f, 1e-5f);
    const int more = frames_until(ghost::fade_out, 100);
    // Past 4 after more than 100 frames of drifting: asked for on the frame after, entered on the next.
    EXPECT_NEAR(float(50 + more), 103.0f, 1.5f);
    // FadeOut lasts 30 frames, so 40 see it through to the end.
    level.rig->step(40);
    EXPECT_FALSE(level.rig->owner.keeps(subject.get()));
    EXPECT_TRUE(level.rig->owner.loot_positions.empty());
}

TEST_F(Ghost, FadesAtOnceWhenItsTargetDies)
{
    start({0, 0, 0}, {0, 0, -5});
    ASSERT_LE(frames_until(ghost::idle, 60), 60);
    probe->health_left = 0;
    // One frame to notice the death and ask for the fade, the next to enter it.
    EXPECT_EQ(frames_until(ghost::fade_out, 5), 2);
}

TEST_F(Ghost, DriftsThroughWalls)
{
    level.add_wall({-5, 0, -1}, {5, 0, -1});
    start({0, 0, 0}, {0, 0, -5});
    // At 4 in some 103 frames, 60 frames drift about 2.3, which takes it from 0 through the wall
    // at -1 to beyond -2.
    level.rig->step(60);
    EXPECT_LT(subject->body().position().z, -2.0f);
}

TEST_F(Ghost, TheAvatarsTouchIsDeadlyAndSendsItAway)
{
    start({0, 0, 0}, {0, 0, -3});
    ASSERT_LE(frames_until(ghost::fade_in, 5), 5);
    // The avatar's reaction sphere on the ghost's hit sphere.
    const Ostrel::Xfm<3, float> hit = subject->graph().bone_transform("ColSphere1_Hit");
    // The probe's spheres are centred half a unit above its feet, so the feet go that much below
    // the ghost's hit sphere.
    probe->move_to(hit.t - vec3{0, 0.5f, 0});
    ASSERT_LE(frames_until(ghost::fade_out, 5), 5);
    ASSERT_FALSE(probe->received.empty());
    EXPECT_EQ(probe->received.front().kind, tal::reaction_kind::death);
}

TEST_F(Ghost, AnAvatarStraightAboveItsAnchorLeavesItWhereItShows)
{
    start({0, 0, 0}, {0, 6, 0});
    level.rig->step(40);
    ASSERT_FALSE(subject->waiting());
    const vec3 at = subject->body().position();
    // With the avatar straight overhead the horizontal direction has no length, and dividing by it
    // would give values that are not finite.
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.z));
    EXPECT_NEAR(at.x, 0.0f, 1e-5f);
    EXPECT_NEAR(at.z, 0.0f, 1e-5f);
}

}  // namespace
