// Sentry robots in a level with a probe avatar: how far they turn, when they fire, where the beam
// ends and what it leaves, and what blows do. Clips last the frames enemy_models.h gives them.

#include "entities/robot/robot.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cmath>

#include "entities/enemy_frame/facing.h"
#include "entities/robot/robot_turn.h"
#include "game/entities/enemy_rig/enemy_level.h"
#include "game/entities/enemy_rig/probe_player.h"
#include "world/level_names/reaction_kinds.h"

namespace {

using enemy_test::vec3;
using tal::robot;

constexpr float pi = tal::pi;

// Something heavy with a reaction of the given strength that meets the robot's reaction spheres
// only by collide mask 0x40.
class heavy_thing : public tal::cast_base, public tal::collider {
public:
    heavy_thing(const Ostrel::Reference<Ostrel::Solid::Space3>& space, const vec3& at, float strength)
        : tal::cast_base{tal::cast_identity, this},
          tal::collider(99),
          m_strength(strength)
    {
        Ostrel::Xfm<3, float> placement = Ostrel::Xfm<3, float>().Identity();
        placement.t = at;
        m_object =
            Ostrel::Solid::Object3::CreateIn(space, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 0.5f), placement);
        m_object->SetCategoryMask(0);
        m_object->SetCollideMask(0x40);
        m_object->SetMass(0.0f);
        m_object->SetUserData(static_cast<tal::cast_base*>(this));
    }
    ~heavy_thing() { m_object->SetSpace(nullptr); }

    tal::reaction reaction() const override { return tal::standard_reaction(m_strength); }

private:
    float m_strength;
    Ostrel::Reference<Ostrel::Solid::Object3> m_object;
};

class Robot : public testing::Test {
protected:
    Robot() { enemy_test::write_enemy_model(level.data, "Robot_Sentry.model", enemy_test::robot_clips()); }

    ~Robot() override
    {
        subject.reset();
        probe.reset();
    }

    // A robot at the origin facing the angle, on a pedestal that keeps its beam off the ground, the
    // probe at the point; one frame puts it in the level.
    void start(float facing, const vec3& probe_at)
    {
        level.add_geometry(player_test::flat(-1, 1, -1, 1, 0.2f));
        probe = boost::make_shared<probe_player>(*level.rig, probe_at);
        Ostrel::Xfm<3, float> placement = Ostrel::Xfm<3, float>().Identity();
        placement.basis = tal::facing_basis(facing);
        placement.t = {0, 0.2f, 0};
        subject = tal::make_robot(level.handler, 1, placement, boost::weak_ptr<const tal::target>(probe));
        level.place(subject);
        level.rig->step();
    }

    int frames_until(int state, int limit) { return level.frames_until(*subject, state, limit); }

    enemy_test::enemy_level level{"robot_test"};
    boost::shared_ptr<probe_player> probe;
    boost::shared_ptr<robot> subject;
};

TEST(RobotTurn, TurnsAtMostPiOver120TowardTheAvatarKeepingFmodsSign)
{
    struct row {
        float facing;
        float heading;  // of the avatar, atan2(dx, dz)
        float turned;
    };
    const row table[] = {
        {0, 0, 0},
        {0, pi / 2, pi / 120},
        {pi / 2, 0, pi / 2 - pi / 120},
        {0, pi / 240, pi / 240},
        // Behind to the left: the short way is negative, and the facing goes below 0.
        {0, -pi / 2, -pi / 120},
        {-pi / 120, -pi / 2, -2 * pi / 120},
        // From -1.75 pi (a quarter turn) toward 1.4 pi the error wraps once to 1.15 pi: the long way.
        {-1.75f * pi, 1.4f * pi, -1.75f * pi + pi / 120},
    };
    for (const row& r : table) {
        SCOPED_TRACE(testing::Message() << r.facing << " toward " << r.heading);
        EXPECT_NEAR(tal::turned_facing(r.facing, 3 * std::sin(r.heading), 3 * std::cos(r.heading)), r.turned, 1e-5f);
    }
    // Too close to give a heading.
    EXPECT_EQ(tal::turned_facing(1.0f, 0.005f, 0.005f), 1.0f);
}

TEST_F(Robot, FacingAwayItTurnsHalfWayIn120FramesAndFiresAfter181)
{
    start(0, {0, 0, -3});
    EXPECT_EQ(subject->state(), robot::move);
    level.rig->step(119);
    EXPECT_LT(subject->facing(), pi - 0.01f);
    level.rig->step();
    EXPECT_NEAR(subject->facing(), pi, 1e-3f);
    // 181 frames of tracking counted from 0, then the request, then Fire_Intro.
    EXPECT_EQ(frames_until(robot::fire_intro, 100), 183 - 120);
    EXPECT_NEAR(subject->facing(), pi, 1e-3f);
}

TEST_F(Robot, ABeamThatReachesTheAvatarPushesItAndEndsThere)
{
    start(pi, {0, 0, -3});
    ASSERT_LE(frames_until(robot::fire_outro, 400), 400);
    EXPECT_TRUE(subject->beam().flying());
    const std::size_t living = level.rig->owner.living_count();
    level.rig->step(10);
    ASSERT_FALSE(probe->received.empty());
    const tal::reaction& push = probe->received.front();
    EXPECT_EQ(push.kind, tal::reaction_kind::push);
    EXPECT_EQ(push.strength, 10.0f);
    EXPECT_NEAR(push.direction.z, -0.2f, 1e-5f);
    EXPECT_FALSE(subject->beam().flying());
    // Its hit effect, where it ended.
    EXPECT_EQ(level.rig->owner.living_count(), living + 1);
    EXPECT_NEAR(subject->beam().effect_transform().t.z, -2.0f, 1.0f);
}

TEST_F(Robot, ABeamIntoOpenSpaceEndsOnlyAtGeometry)
{
    level.add_wall({10, 0, -20}, {-10, 0, -20});
    start(pi, {0, 0, -3});
    probe->wear(0);
    probe->set_body_in_level(false);
    ASSERT_LE(frames_until(robot::fire_outro, 400), 400);
    const std::size_t living = level.rig->owner.living_count();
    int flown = 0;
    while (subject->beam().flying() && flown < 200) {
        level.rig->step();
        ++flown;
    }
    // 19 units at a third of a unit a frame.
    EXPECT_NEAR(flown, 57, 2);
    level.rig->step();
    EXPECT_EQ(level.rig->owner.living_count(), living + 1);
    EXPECT_NEAR(subject->beam().effect_transform().t.z, -19.5f, 0.4f);
}

TEST_F(Robot, FiringAgainTakesBackTheFlyingBeamWithoutAnEffect)
{
    start(pi, {0, 0, -3});
    probe->wear(0);
    probe->set_body_in_level(false);
    ASSERT_LE(frames_until(robot::fire_outro, 400), 400);
    const std::size_t living = level.rig->owner.living_count();
    ASSERT_LE(frames_until(robot::fire, 400), 400);
    ASSERT_LE(frames_until(robot::fire_outro, 100), 100);
    EXPECT_TRUE(subject->beam().flying());
    EXPECT_GT(subject->beam().position().z, -1.0f);
    level.rig->step();
    EXPECT_EQ(level.rig->owner.living_count(), living);
}

TEST_F(Robot, BlowsItTakesAndThoseItSurvives)
{
    struct row {
        const char* blow;
        tal::reaction answer;
        bool heavy;  // a touch of only 0x40, by something heavy
        bool hit;
        bool destroyed;
    };
    const row table[] = {
        {"bare hand", tal::player_reaction(1.0f), false, true, true},
        {"weapon", tal::player_weapon_reaction(2.0f), false, true, true},
        {"strength 0", tal::standard_reaction(0.0f), false, true, false},
        {"heavy below 20", tal::standard_reaction(19.0f), true, false, false},
        {"heavy of 20", tal::standard_reaction(20.0f), true, true, true},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.blow);
        start(0, {0, 0, 3});
        level.rig->step(10);
        if (r.heavy) {
            heavy_thing thing(level.rig->triggers, subject->body().position() + vec3{0, 0.5f, 0}, r.answer.strength);
            level.rig->step();
        } else {
            probe->answer = r.answer;
            probe->wear(1u << probe_player::hit_sphere);
            probe->move_to(subject->body().position());
            level.rig->step();
            probe->wear(0);
            probe->move_to({0, 0, 3});
        }
        level.rig->step();
        EXPECT_EQ(subject->state() == robot::get_hit, r.hit);
        level.rig->step(50);
        EXPECT_EQ(!level.rig->owner.keeps(subject.get()), r.destroyed);
        EXPECT_EQ(level.rig->owner.loot_positions.size(), r.destroyed ? 1u : 0u);
        if (r.hit && !r.destroyed) {
            EXPECT_EQ(subject->state(), robot::move);
            EXPECT_EQ(subject->health(), 1.0f);
        }
        subject->die();
        level.rig->step();
        level.rig->owner.loot_positions.clear();
        probe.reset();
    }
}

TEST_F(Robot, WithoutALiveAvatarItIdlesAndItsCountRestarts)
{
    start(0, {0, 0, 3});
    level.rig->step(50);
    EXPECT_GT(subject->tracking_counter(), 40.0f);
    probe->health_left = 0;
    EXPECT_EQ(frames_until(robot::idle, 5), 2);
    EXPECT_EQ(subject->tracking_counter(), 0.0f);
    probe->health_left = 100;
    EXPECT_EQ(frames_until(robot::move, 5), 2);
    // From 0 again, one a frame from the frame it is back in Move.
    level.rig->step(3);
    EXPECT_EQ(subject->tracking_counter(), 4.0f);
}

TEST_F(Robot, ShowsTheAvatarAKnockaway)
{
    start(0, {0, 0, 3});
    const tal::reaction away = subject->reaction();
    EXPECT_EQ(away.kind, tal::reaction_kind::knockaway);
    EXPECT_EQ(away.strength, 1.0f);
    EXPECT_EQ(subject->type_name(), "robot");
    EXPECT_EQ(subject->body_mass(), robot::mass);
}

}  // namespace
