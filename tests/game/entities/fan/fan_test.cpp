// Fans in a level with a probe avatar: how they fly and turn along open and closed routes, that
// nothing moves them off the route, the push they show, and how blows and dismissal end them.

#include "entities/fan/fan.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cmath>
#include <vector>

#include "entities/enemy_frame/facing.h"
#include "game/entities/enemy_rig/enemy_level.h"
#include "game/entities/enemy_rig/probe_player.h"
#include "world/level_names/reaction_kinds.h"

namespace {

using enemy_test::vec3;
using tal::fan;

// The 20 frames of GetHit set how long a struck fan stays: the tests look after about 10, when it
// must still be there, and after about 25, when it must be gone.
const std::vector<enemy_test::clip_length> fan_clips = {{"Idle", 60}, {"Move", 30}, {"GetHit", 20}};

// A straight route from the origin along +z, of the length.
Ostrel::Reference<Ostrel::Spline> straight_route(float length)
{
    // Each control point lies on the z axis, so the curve is a straight line and the distance
    // along it equals z.
    const Ostrel::BezierPoint ends[] = {{{0, 0, 0}, {0, 0, 0}, {0, 0, length}},
                                        {{0, 0, 0}, {0, 0, length}, {0, 0, length}}};
    return Ostrel::Spline::Create(ends, 2, false, Ostrel::Xfm<3, float>().Identity());
}

// A closed square route 4 on a side about the origin's corner.
Ostrel::Reference<Ostrel::Spline> square_route()
{
    const vec3 corners[] = {{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 0}};
    std::vector<Ostrel::BezierPoint> points;
    // With its three points in one place a corner has no handles to bend the sides, so the route
    // is 4 * 4 = 16 long.
    for (const vec3& corner : corners)
        points.push_back({corner, corner, corner});
    return Ostrel::Spline::Create(points.data(), std::uint32_t(points.size()), true,
                                  Ostrel::Xfm<3, float>().Identity());
}

class Fan : public testing::Test {
protected:
    Fan() { enemy_test::write_enemy_model(level.data, "MOVEX_Fan.model", fan_clips); }

    // The probe refers to the rig and runs as a process in it, so it has to go before the level.
    ~Fan() override
    {
        subject.reset();
        probe.reset();
    }

    // The probe far away wearing nothing; one frame puts the fan in the level.
    void start(const Ostrel::Reference<Ostrel::Spline>& route)
    {
        probe = boost::make_shared<probe_player>(*level.rig, vec3{20, 0, -20});
        probe->wear(0);
        subject = tal::make_fan(level.handler, 1, route);
        level.place(subject);
        level.rig->step();
    }

    int frames_until(int state, int limit) { return level.frames_until(*subject, state, limit); }

    // One frame of contact from the probe's hit sphere at the fan's own position, after which the
    // probe wears nothing and is far off again. Callers step once more before they look at the
    // state.
    void strike()
    {
        probe->wear(1u << probe_player::hit_sphere);
        probe->move_to(subject->position());
        level.rig->step();
        probe->wear(0);
        probe->move_to({20, 0, -20});
    }

    enemy_test::enemy_level level{"fan_test"};
    boost::shared_ptr<probe_player> probe;
    boost::shared_ptr<fan> subject;
};

TEST_F(Fan, FliesAnOpenRouteAt015AFrameTurnsHalfWayAtTheEndAndFliesBack)
{
    start(straight_route(3));
    EXPECT_EQ(subject->state(), fan::move);
    const float start_distance = subject->distance();
    level.rig->step(10);
    EXPECT_NEAR(subject->distance() - start_distance, 1.5f, 1e-4f);
    EXPECT_NEAR(subject->position().z, subject->distance(), 0.01f);
    EXPECT_NEAR(subject->facing(), 0.0f, 1e-4f);

    // A route of length 3 takes 20 frames one way.
    const int flown = 11 + frames_until(fan::idle, 40);
    // 3 / 0.15 is 20 frames, and the frame that enters Idle makes 21. The 11 already flown are the
    // one in start and the ten above.
    EXPECT_NEAR(flown, 21, 1);
    // The distance stops exactly at the end instead of overshooting by part of a step, so an exact
    // comparison holds.
    EXPECT_EQ(subject->distance(), 3.0f);

    // The turn: half a turn over 61 frames (the first is the frame it turned Idle), then back the
    // other way.
    level.rig->step(30);
    // 30 of 61 frames of an even turn give about 1.55 against 1.57; the tolerance is just over one
    // frame's turn, pi / 61 = 0.05.
    EXPECT_NEAR(subject->facing(), tal::pi / 2, 0.06f);
    EXPECT_EQ(30 + frames_until(fan::move, 80), 61);
    EXPECT_EQ(subject->sign(), -1.0f);
    EXPECT_EQ(subject->turn_counter(), 0);
    level.rig->step(4);
    EXPECT_LT(subject->distance(), 3.0f);
    // Half a turn may read as pi or -pi, which are the same heading.
    EXPECT_NEAR(std::abs(subject->facing()), tal::pi, 1e-4f);
    EXPECT_NEAR(1 + 4 + frames_until(fan::idle, 40), 21, 1);
    EXPECT_EQ(subject->distance(), 0.0f);
}

TEST_F(Fan, LoopsAClosedRouteWithoutTurning)
{
    const auto route = square_route();
    start(route);
    const float length = route->GetLength();
    ASSERT_NEAR(length, 16.0f, 0.2f);
    float travelled = subject->distance();
    // 150 frames of 0.15 go 22.5, more than the length of 16, so the fan passes the closing point
    // once.
    for (int frame = 0; frame < 150; ++frame) {
        level.rig->step();
        ASSERT_EQ(subject->state(), fan::move);
        travelled += fan::speed;
    }
    EXPECT_NEAR(subject->distance(), std::fmod(travelled, length), 0.01f);
    const vec3 on_route = route->Evaluate(subject->distance());
    EXPECT_NEAR(subject->position().x, on_route.x, 1e-5f);
    EXPECT_NEAR(subject->position().z, on_route.z, 1e-5f);
}

TEST_F(Fan, NothingMovesItOffItsRoute)
{
    const auto route = straight_route(6);
    start(route);
    // The avatar's walking body stands in its way, and it keeps no gravity.
    probe->move_to({0.3f, 0, 2});
    // With the frame in start these cover about 5.4, past the avatar at 2 but short of the end at
    // 6, so no turn comes into it.
    for (int frame = 0; frame < 35; ++frame) {
        level.rig->step();
        const vec3 on_route = route->Evaluate(subject->distance());
        ASSERT_NEAR(subject->body().position().x, on_route.x, 1e-4f) << frame;
        ASSERT_NEAR(subject->body().position().y, on_route.y, 1e-4f) << frame;
        ASSERT_NEAR(subject->body().position().z, on_route.z, 1e-4f) << frame;
    }
    EXPECT_EQ(subject->body_mass(), 0.0f);
}

TEST_F(Fan, PushesTheAvatarAlongItsFlight)
{
    start(straight_route(6));
    EXPECT_EQ(subject->reaction().kind, tal::reaction_kind::push);
    EXPECT_EQ(subject->reaction().strength, fan::push_strength);
    EXPECT_NEAR(subject->reaction().direction.z, 1.0f, 1e-4f);
    // Its hit sphere passes the avatar standing beside the route.
    probe->wear(1u << probe_player::reaction_sphere);
    // The hit sphere is at (2, 0.5, 0) from the fan. Feet at (2, 0, 3) put the centre of the
    // reaction sphere, half a unit up, right on its path, and 30 frames fly 4.5, well past 3.
    probe->move_to(enemy_test::shape_spot(0x20) + vec3{0, -0.5f, 3});
    level.rig->step(30);
    ASSERT_FALSE(probe->received.empty());
    EXPECT_EQ(probe->received.front().kind, tal::reaction_kind::push);
    EXPECT_NEAR(probe->received.front().direction.z, 1.0f, 1e-4f);

    // Flying back it pushes the other way.
    ASSERT_LE(frames_until(fan::idle, 40), 40);
    ASSERT_LE(frames_until(fan::move, 80), 80);
    level.rig->step();
    EXPECT_NEAR(subject->reaction().direction.z, -1.0f, 1e-4f);
}

TEST_F(Fan, ABlowKnocksItDownAndItLeavesScatteringCoins)
{
    start(straight_route(6));
    level.rig->step(5);
    strike();
    level.rig->step();
    EXPECT_EQ(subject->state(), fan::get_hit);
    const float stopped_at = subject->distance();
    const vec3 where = subject->position();
    level.rig->step(10);
    EXPECT_EQ(subject->distance(), stopped_at);
    EXPECT_TRUE(level.rig->owner.keeps(subject.get()));
    level.rig->step(15);
    EXPECT_FALSE(level.rig->owner.keeps(subject.get()));
    ASSERT_EQ(level.rig->owner.loot_positions.size(), 1u);
    EXPECT_EQ(level.rig->owner.loot_positions.front().z, where.z);
}

TEST_F(Fan, ADismissedFanLeavesWithoutCoins)
{
    struct row {
        const char* when;
        bool struck_first;
        bool turning;
    };
    // No row may leave coins: even a fan already struck, which would have left them, does not once
    // it is dismissed.
    const row table[] = {
        {"flying", false, false},
        {"already knocked down", true, false},
        {"turning", false, true},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.when);
        start(straight_route(3));
        if (r.turning) {
            ASSERT_LE(frames_until(fan::idle, 40), 40);
            level.rig->step(10);
        }
        if (r.struck_first) {
            strike();
            level.rig->step();
            ASSERT_EQ(subject->state(), fan::get_hit);
        }
        const int turned = subject->turn_counter();
        subject->dismiss();
        EXPECT_TRUE(subject->dismissed());
        level.rig->step();
        EXPECT_EQ(subject->state(), fan::get_hit);
        // Dismissal cuts the turn short, so its counter stays where it was.
        EXPECT_EQ(subject->turn_counter(), turned);
        level.rig->step(25);
        EXPECT_FALSE(level.rig->owner.keeps(subject.get()));
        // The rows share one level, so a coin from an earlier row would show here too.
        EXPECT_TRUE(level.rig->owner.loot_positions.empty());
        level.rig->step();
        probe.reset();
    }
}

// A clip the model lacks is an empty one: the state it plays ends at once.
TEST_F(Fan, WithoutItsGetHitClipABlowStillEndsIt)
{
    // Written over the fixture's model before start makes the fan, this time with no GetHit.
    enemy_test::write_enemy_model(level.data, "MOVEX_Fan.model", {{"Idle", 60}, {"Move", 30}});
    start(straight_route(6));
    level.rig->step(5);
    strike();
    level.rig->step();
    EXPECT_EQ(subject->state(), fan::get_hit);
    // Three frames are enough where the full clip would take 20.
    level.rig->step(3);
    EXPECT_FALSE(level.rig->owner.keeps(subject.get()));
    EXPECT_EQ(level.rig->owner.loot_positions.size(), 1u);
}

TEST_F(Fan, WithoutARouteItHoversAtTheOrigin)
{
    // An empty reference means no route, and the distance then stays at 0 however long the level
    // runs.
    start({});
    level.rig->step(100);
    EXPECT_EQ(subject->position().x, 0.0f);
    EXPECT_EQ(subject->position().y, 0.0f);
    EXPECT_EQ(subject->position().z, 0.0f);
    EXPECT_EQ(subject->distance(), 0.0f);
}

}  // namespace
