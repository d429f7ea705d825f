// Cheese chompers in a level with a probe avatar: the slide at 5, the new heading after a
// slowdown, the bounces off a wall and off a slope, and what knocks one out.

#include "entities/cheese_chomper/cheese_chomper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cmath>

#include "Win/Hash/Random.h"
#include "game/entities/enemy_rig/enemy_level.h"
#include "game/entities/enemy_rig/probe_player.h"
#include "game/player/support/ground.h"
#include "world/level_names/reaction_kinds.h"

namespace {

using enemy_test::vec3;
using tal::cheese_chomper;

class CheeseChomper : public testing::Test {
protected:
    CheeseChomper()
    {
        enemy_test::write_enemy_model(level.data, "Cheese_Chomper.model", {{"Move", 30}, {"Death", 20}});
        probe = boost::make_shared<probe_player>(*level.rig, vec3{0, 0, 20});
    }

    ~CheeseChomper() override
    {
        subject.reset();
        probe.reset();
    }

    void start(const Ostrel::Xfm<3, float>& placement)
    {
        subject = tal::make_cheese_chomper(level.handler, 1, placement);
        level.place(subject);
        level.rig->step();
    }

    void start_at(const vec3& at)
    {
        Ostrel::Xfm<3, float> placement = Ostrel::Xfm<3, float>().Identity();
        placement.t = at;
        start(placement);
    }

    void set_velocity(const vec3& v) { (*subject->body().body())->SetVelocity(v); }

    // One touch of the probe's hit sphere, showing the reaction.
    void strike(const tal::reaction& answer)
    {
        probe->answer = answer;
        probe->wear(1u << probe_player::hit_sphere);
        probe->move_to(subject->body().position());
        level.rig->step();
        probe->wear(0);
        probe->move_to({0, 0, 20});
    }

    enemy_test::enemy_level level{"cheese_chomper_test"};
    boost::shared_ptr<probe_player> probe;
    boost::shared_ptr<cheese_chomper> subject;
};

TEST_F(CheeseChomper, SlidesAtFiveAlongItsNodesXAxisAndPushesByAFifthOfIt)
{
    start_at({0, 0, 0});
    level.rig->step(30);
    EXPECT_NEAR(subject->velocity().x, 5.0f, 1e-4f);
    EXPECT_NEAR(subject->velocity().z, 0.0f, 1e-4f);
    const float x = subject->body().position().x;
    level.rig->step(60);
    EXPECT_NEAR(subject->body().position().x - x, 5.0f, 0.05f);
    // Taken as the frame began, before the body's collide step.
    EXPECT_NEAR(subject->position().x, subject->body().position().x, 5.0f / 60.0f + 1e-4f);
    const tal::reaction push = subject->reaction();
    EXPECT_EQ(push.kind, tal::reaction_kind::push);
    EXPECT_EQ(push.strength, 10.0f);
    EXPECT_NEAR(push.direction.x, 1.0f, 1e-4f);
    EXPECT_EQ(push.direction.y, 0.0f);
}

TEST_F(CheeseChomper, ANodeTurnedAQuarterSetsOffAlongItsOwnXAxis)
{
    Ostrel::Xfm<3, float> turned = Ostrel::Xfm<3, float>().Identity();
    turned.basis.YawRotation(1.5707964f);
    start(turned);
    level.rig->step(10);
    EXPECT_NEAR(subject->velocity().x, 0.0f, 1e-3f);
    EXPECT_NEAR(subject->velocity().z, -5.0f, 1e-3f);
}

// Each new heading is a whole number of near half turns: along x either way, within 0.0005 rad.
TEST_F(CheeseChomper, ASlowedChomperSetsOffAgainAlongTheXAxis)
{
    start_at({0, 0, 0});
    int forward = 0, backward = 0;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        subject->body().set_position({0, 0, 0});
        set_velocity({0, 0, 0.5f});
        Ostrel::SetRandomState(seed);
        level.rig->step(2);
        const vec3 v = subject->velocity();
        EXPECT_NEAR(Ostrel::Length(v), 5.0f, 1e-3f);
        EXPECT_LT(std::fabs(std::atan2(v.z, std::fabs(v.x))), 0.0005f);
        (v.x > 0 ? forward : backward) += 1;
    }
    EXPECT_GT(forward, 0);
    EXPECT_GT(backward, 0);
}

TEST_F(CheeseChomper, LeavesAWallAtFullSpeedWithTheCrossingPartReversed)
{
    level.add_wall({3, 0, -10}, {3, 0, 10});
    start_at({0, 0, 0});
    set_velocity({4.0f, 0, 3.0f});
    for (int frame = 0; frame < 60 && subject->velocity().x > 0; ++frame)
        level.rig->step();
    const vec3 v = subject->velocity();
    EXPECT_NEAR(v.x, -4.0f, 1e-3f);
    EXPECT_NEAR(v.z, 3.0f, 1e-3f);
    level.rig->step(10);
    EXPECT_NEAR(Ostrel::Length(subject->velocity()), 5.0f, 1e-3f);
    EXPECT_LT(subject->body().position().x, 2.5f);
}

// Ground tilted a little is a wall to it: the part of its motion up the slope turns back and the
// part across is kept, and it never climbs. Ground tilted less than that is floor.
TEST_F(CheeseChomper, TurnsBackFromAGentleSlopeAndRunsOverANearlyFlatOne)
{
    const struct {
        float x;
        float degrees;
        bool bounces;
    } rows[] = {{-15, 5.0f, true}, {15, 0.5f, false}};
    for (const auto& row : rows)
        level.add_geometry(player_test::ramp(row.x - 6, row.x + 6, 3, 10, row.degrees));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.degrees);
        start_at({row.x, 0, 0});
        set_velocity({3, 0, 4});
        float furthest = 0;
        for (int frame = 0; frame < 60 && subject->velocity().z > 0; ++frame) {
            level.rig->step();
            furthest = std::max(furthest, subject->body().position().z);
        }
        const vec3 v = subject->velocity();
        if (row.bounces) {
            EXPECT_NEAR(v.x, 3.0f, 1e-3f);
            EXPECT_NEAR(v.z, -4.0f, 1e-3f);
            EXPECT_LT(furthest, 3.0f);
            level.rig->step(10);
            EXPECT_LT(subject->body().position().z, furthest);
        } else {
            EXPECT_GT(v.z, 0.0f);
            EXPECT_GT(furthest, 3.5f);
        }
        subject->die();
        level.rig->step();
    }
}

// Dropping straight down along a wall, it has no horizontal motion to turn: it keeps its own.
TEST_F(CheeseChomper, ADropAlongAWallStaysFinite)
{
    level.add_wall({0.4f, 0, -10}, {0.4f, 0, 10});
    start_at({0, 3, 0});
    set_velocity({0, -6, 0});
    level.rig->step(30);
    const vec3 at = subject->body().position();
    const vec3 v = subject->velocity();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
}

TEST_F(CheeseChomper, OnlyABlowWithStrengthKnocksItOutWithCoins)
{
    start_at({0, 0, 0});
    strike(tal::player_reaction(0.0f));
    level.rig->step(30);
    EXPECT_EQ(subject->state(), cheese_chomper::move);
    strike(tal::player_reaction(1.0f));
    level.rig->step();
    EXPECT_EQ(subject->state(), cheese_chomper::death);
    level.rig->step(30);
    EXPECT_FALSE(level.rig->owner.keeps(subject.get()));
    EXPECT_EQ(level.rig->owner.loot_positions.size(), 1u);
}

}  // namespace
