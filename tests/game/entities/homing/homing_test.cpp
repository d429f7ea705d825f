// A vacuum base and its chaser in a level with a probe avatar: how the chaser turns, chases and
// drives home, how the base opens, closes and replaces its chaser, and what ends either.

#include "entities/homing/homing.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cmath>

#include "entities/enemy_frame/facing.h"
#include "entities/homing/chaser.h"
#include "game/entities/enemy_rig/enemy_level.h"
#include "game/entities/enemy_rig/probe_player.h"
#include "world/level_names/reaction_kinds.h"

namespace {

using enemy_test::vec3;
using tal::chaser;
using tal::homing;

class Homing : public testing::Test {
protected:
    Homing()
    {
        enemy_test::write_enemy_model(level.data, "Vacuum_Base.model", {{"Close", 20}, {"Open", 20}});
        enemy_test::write_enemy_model(level.data, "MOVEX_Vacuum.model",
                                      {{"Idle", 60}, {"Startle", 15}, {"Spawn", 15}, {"Move", 30}, {"GetHit", 20}});
        probe = boost::make_shared<probe_player>(*level.rig, far_away);
    }

    ~Homing() override
    {
        // The fixture's handles go while the level still stands, the base's ahead of the probe it
        // was given as its target.
        base.reset();
        probe.reset();
    }

    // As the vacuum's adapter does: the base at the origin facing +z, its first chaser, then the
    // locality; the base has opened and closed again once this returns.
    void start()
    {
        base = tal::make_homing(level.handler, 1, Ostrel::Xfm<3, float>().Identity(),
                                boost::weak_ptr<const tal::target>(probe));
        level.rig->owner.add(base);
        base->spawn_chaser();
        level.rig->locality->register_local(base);
        for (int frame = 0; frame < 200 && !base->closed(); ++frame)
            level.rig->step();
        // ASSERT returns only from the function it stands in and needs that function to be void. A
        // base still open after 200 frames fails here.
        ASSERT_TRUE(base->closed());
        ASSERT_EQ(base->current_chaser()->state(), chaser::idle);
    }

    boost::shared_ptr<chaser> runner() const { return base->current_chaser(); }

    // Steps before it looks, so the count starts at 1 and a state already held costs one frame. A
    // result of limit + 1 means the state never came, so callers assert that the result is at most
    // the limit they passed.
    int frames_until_chaser(int state, int limit)
    {
        for (int frame = 1; frame <= limit; ++frame) {
            level.rig->step();
            if (runner() && runner()->state() == state)
                return frame;
        }
        return limit + 1;
    }

    // A blow lasting one frame: the hit sphere's index becomes a mask bit, worn for a single step,
    // then taken off. The probe ends far away, not where it stood before, so a test that needs it
    // near must move it back.
    void strike_at(const vec3& at, bool armed)
    {
        probe->arm(armed);
        probe->wear(1u << probe_player::hit_sphere);
        probe->move_to(at);
        level.rig->step();
        probe->wear(0);
        probe->move_to(far_away);
    }

    const vec3 far_away = {0, 0, 25};
    enemy_test::enemy_level level{"homing_test"};
    boost::shared_ptr<probe_player> probe;
    boost::shared_ptr<homing> base;
};

TEST_F(Homing, AChaserReversesInEightyFramesMovingAsItTurns)
{
    start();
    // Straight behind a chaser that leaves home facing +z, so it must make a half turn: 180
    // degrees in 80 frames is about 2.25 degrees a frame.
    probe->move_to({0, 0, -4});
    ASSERT_LE(frames_until_chaser(chaser::chase, 60), 60);
    int turning = 0;
    vec3 last = runner()->body().position();
    for (int frame = 0; frame < 120 && std::fabs(runner()->facing() - tal::pi) > chaser::heading_tolerance; ++frame) {
        level.rig->step();
        ++turning;
        const vec3 now = runner()->body().position();
        // The full chase step is covered even while the heading changes, so the chaser walks an
        // arc instead of pivoting.
        EXPECT_NEAR(Ostrel::Length(now - last), chaser::chase_step, 2e-3f) << frame;
        last = now;
    }
    EXPECT_NEAR(float(turning), 80.0f, 1.0f);
}

TEST_F(Homing, OutOfRangeItTurnsOnTheSpotThenDrivesHomeAndTheBaseCloses)
{
    start();
    probe->move_to({0, 0, 4});
    ASSERT_LE(frames_until_chaser(chaser::chase, 60), 60);
    level.rig->step(40);
    ASSERT_FALSE(runner()->at_home());
    EXPECT_FALSE(base->closed());
    // Just beyond 5.5 of the chaser.
    probe->move_to(runner()->body().position() + vec3{0, 0, 5.6f});
    ASSERT_LE(frames_until_chaser(chaser::go_home, 5), 5);
    const vec3 turned_at = runner()->body().position();
    int still = 0;
    // Counts the frames it stands still, with the one that first moves it. A chaser that never
    // moved would stop at 100 and pass the count, but then fail the return_step check below.
    while (Ostrel::Length(runner()->body().position() - turned_at) < 1e-5f && still < 100) {
        level.rig->step();
        ++still;
    }
    EXPECT_GT(still, 60) << "a half turn before it moves";
    const vec3 before = runner()->body().position();
    level.rig->step();
    EXPECT_NEAR(Ostrel::Length(runner()->body().position() - before), chaser::return_step, 2e-3f);
    for (int frame = 0; frame < 600 && !base->closed(); ++frame)
        level.rig->step();
    EXPECT_TRUE(base->closed());
    EXPECT_EQ(runner()->state(), chaser::idle);
    EXPECT_NEAR(tal::facing_of(runner()->graph().transform().basis), runner()->home_heading(),
                chaser::heading_tolerance);
}

TEST_F(Homing, AnAvatarWithinFiveOfHomeKeepsTheBaseOpen)
{
    start();
    probe->move_to({4.9f, 0, 0});
    bool stayed_open = true;
    int frame = 0;
    for (; frame < 40 && base->closed(); ++frame)
        level.rig->step();
    // A base that never opened in the 40 frames above fails too, since the first pass here would
    // find it closed.
    for (int more = 0; more < 300; ++more) {
        level.rig->step();
        stayed_open = stayed_open && !base->closed();
    }
    EXPECT_TRUE(stayed_open);
}

TEST_F(Homing, AShrunkAvatarIsSuckedUpAndCannotKnockTheChaserDown)
{
    start();
    // Scale alone changes what the chaser answers: "vacuum" at 0.5 and a push at 1.0, which the
    // second half of the test checks on the same chaser.
    probe->scale = 0.5f;
    // Away from the base's shapes, which a blow would strike too.
    probe->move_to({0, 0, 4});
    level.rig->step(60);
    EXPECT_EQ(runner()->reaction().kind.hash(), re::name("vacuum").hash());
    strike_at(runner()->body().position(), true);
    level.rig->step(2);
    EXPECT_NE(runner()->state(), chaser::get_hit);

    probe->scale = 1.0f;
    EXPECT_EQ(runner()->reaction().kind, tal::reaction_kind::push);
    const chaser* first = runner().get();
    strike_at(first->body().position(), false);
    // Longer than the 20 given to the GetHit clip, so the knock-down has played out and the chaser
    // has left its owner.
    level.rig->step(30);
    EXPECT_FALSE(level.rig->owner.keeps(first));
    EXPECT_EQ(level.rig->owner.loot_positions.size(), 1u);
    for (int frame = 0; frame < 60 && !base->current_chaser(); ++frame)
        level.rig->step();
    EXPECT_TRUE(base->current_chaser()) << "the base closes and releases another";
}

TEST_F(Homing, ADeathZoneEndsTheChaserWithoutCoinsAndTheBaseReplacesIt)
{
    start();
    // Held plainly: the base waits for its chaser to be gone.
    const chaser* first = runner().get();
    Ostrel::Xfm<3, float> placement = Ostrel::Xfm<3, float>().Identity();
    placement.t = first->body().position();
    const auto zone =
        Ostrel::Solid::Object3::CreateIn(nullptr, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 3), placement);
    zone->SetCategoryMask(0x2000);
    // The zone looks for nothing itself; the contact comes from the chaser's side, through the
    // zone's 0x2000 category.
    zone->SetCollideMask(0);
    zone->SetMass(0);
    zone->SetSpace(level.rig->triggers);
    level.rig->step(2);
    // Taken out once it has done its work, or it could also end the replacement that the base is
    // about to release.
    zone->SetSpace(nullptr);
    EXPECT_FALSE(level.rig->owner.keeps(first));
    EXPECT_TRUE(level.rig->owner.loot_positions.empty());
    for (int frame = 0; frame < 60 && !base->current_chaser(); ++frame)
        level.rig->step();
    ASSERT_TRUE(base->current_chaser());
    EXPECT_EQ(base->current_chaser()->state(), chaser::spawn) << "a new one";
}

TEST_F(Homing, AStruckBaseLeavesForGoodAndReportsItsChaserThenNothing)
{
    start();
    probe->move_to({0, 0, 4});
    ASSERT_LE(frames_until_chaser(chaser::chase, 60), 60);
    level.rig->step(40);
    // Shrunk, so that the blow cannot touch the chaser's fate.
    probe->scale = 0.5f;
    // The base stands at the origin while its chaser is 40 frames out, so the blow lands on the
    // base.
    strike_at({0, 0, 0}, false);
    level.rig->step();
    EXPECT_FALSE(base->active());
    ASSERT_TRUE(runner());
    // A struck base reports its chaser's own position, hence an exact zero. Once that chaser is
    // dead, the position turns into missing_value.
    EXPECT_EQ(Ostrel::Length(base->position() - runner()->body().position()), 0.0f);
    runner()->die();
    // Far more than the 60 frames within which the other tests expect a replacement.
    level.rig->step(200);
    EXPECT_EQ(base->position().x, tal::missing_value);
    EXPECT_FALSE(base->current_chaser()) << "a struck base never spawns again";
}

}  // namespace
