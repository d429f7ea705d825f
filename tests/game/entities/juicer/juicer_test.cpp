// Juicers walking their routes in a level with a probe avatar: the walk, the turn at an open end,
// the loop of a closed route, the skull's pace and the knock-down.

#include "entities/juicer/juicer.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cmath>
#include <vector>

#include "game/entities/enemy_rig/enemy_level.h"
#include "game/entities/enemy_rig/probe_player.h"
#include "world/level_names/reaction_kinds.h"

namespace {

using enemy_test::vec3;
using tal::juicer;

struct state_run {
    int state;
    int frames;
};

class Juicer : public testing::Test {
protected:
    Juicer()
    {
        const std::vector<enemy_test::clip_length> clips = {{"Idle", 60}, {"Move", 30}, {"GetHit", 20}};
        for (const char* name : {"MOVEX_Juicer_Red.model", "MOVEX_Juicer_Purple.model", "Skull.model"})
            enemy_test::write_enemy_model(level.data, name, clips);
        probe = boost::make_shared<probe_player>(*level.rig, vec3{0, 0, 25});
    }

    ~Juicer() override
    {
        subject.reset();
        probe.reset();
    }

    // A straight route from (0, 0, 0) along +x.
    static Ostrel::Reference<Ostrel::Spline> straight(float length)
    {
        const Ostrel::BezierPoint ends[] = {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                                            {{length, 0, 0}, {length, 0, 0}, {length, 0, 0}}};
        return Ostrel::Spline::Create(ends, 2, false, Ostrel::Xfm<3, float>().Identity());
    }

    void start(int variant, const Ostrel::Reference<Ostrel::Spline>& route)
    {
        subject = tal::make_juicer(level.handler, 1, variant, route);
        level.place(subject);
    }

    // The states it goes through while stepping, with the frames spent in each.
    std::vector<state_run> runs(int frames)
    {
        std::vector<state_run> seen;
        for (int frame = 0; frame < frames && level.rig->owner.keeps(subject.get()); ++frame) {
            level.rig->step();
            if (seen.empty() || seen.back().state != subject->state())
                seen.push_back({subject->state(), 0});
            ++seen.back().frames;
        }
        return seen;
    }

    enemy_test::enemy_level level{"juicer_test"};
    boost::shared_ptr<probe_player> probe;
    boost::shared_ptr<juicer> subject;
};

TEST_F(Juicer, WalksAnOpenRouteTurnsSixtyOneFramesAndWalksBack)
{
    const auto route = straight(10);
    start(juicer::red, route);
    const std::vector<state_run> seen = runs(400);
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[0].state, juicer::move);
    EXPECT_EQ(seen[1].state, juicer::idle);
    EXPECT_EQ(seen[2].state, juicer::move);
    // Its walk, and a frame to enter the level and one past the end.
    EXPECT_NEAR(float(seen[0].frames), route->GetLength() / 0.1f + 2, 1.0f);
    EXPECT_EQ(seen[1].frames, juicer::turn_frames + 1);
    EXPECT_NEAR(float(seen[2].frames), route->GetLength() / 0.1f + 1, 1.0f);
    EXPECT_EQ(subject->sign(), 1.0f);
    const tal::reaction push = subject->reaction();
    EXPECT_EQ(push.kind, tal::reaction_kind::push);
    EXPECT_NEAR(push.direction.x, 0.8f, 1e-3f);
}

TEST_F(Juicer, TheTurnEndsHalfATurnFromWhereItBegan)
{
    start(juicer::purple, straight(1));
    level.rig->step();
    std::vector<float> facing_x;
    for (int frame = 0; frame < 80; ++frame) {
        level.rig->step();
        if (subject->state() == juicer::idle)
            facing_x.push_back(subject->graph().transform().basis.m[2][0]);
    }
    ASSERT_EQ(facing_x.size(), size_t(juicer::turn_frames + 1));
    // Facing +x as it walked; a quarter turn a third of the way; -x once walking back.
    EXPECT_NEAR(facing_x.front(), 1.0f, 1e-3f);
    EXPECT_NEAR(facing_x[30], 0.0f, 1e-3f);
    EXPECT_NEAR(subject->graph().transform().basis.m[2][0], -1.0f, 1e-3f);
}

TEST_F(Juicer, AClosedRouteLoopsWithoutTurning)
{
    const Ostrel::BezierPoint ring[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{4, 0, 0}, {4, 0, 0}, {4, 0, 0}}, {{4, 0, 4}, {4, 0, 4}, {4, 0, 4}}};
    const auto route = Ostrel::Spline::Create(ring, 3, true, Ostrel::Xfm<3, float>().Identity());
    start(juicer::red, route);
    const int lap = int(route->GetLength() / 0.1f);
    const std::vector<state_run> seen = runs(lap + 50);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].state, juicer::move);
    EXPECT_LT(subject->distance(), 50 * 0.1f + 0.2f);
    EXPECT_NEAR(Ostrel::Length(subject->position() - route->Evaluate(subject->distance())), 0.0f, 1e-4f);
}

TEST_F(Juicer, ASkullTakesFiveThirdsAsLong)
{
    const auto route = straight(6);
    start(juicer::skull, route);
    const std::vector<state_run> seen = runs(200);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[1].state, juicer::idle);
    // Its walk, and a frame to enter the level and one past the end.
    EXPECT_NEAR(float(seen[0].frames), route->GetLength() / 0.06f + 2, 1.0f);
}

TEST_F(Juicer, ABlowDuringTheTurnKnocksItDownWithCoins)
{
    start(juicer::red, straight(1));
    for (int frame = 0; frame < 30 && subject->state() != juicer::idle; ++frame)
        level.rig->step();
    ASSERT_EQ(subject->state(), juicer::idle);
    level.rig->step(5);
    // The toucher's reaction does not count: a blow without strength is enough.
    probe->answer = tal::player_reaction(0.0f);
    probe->wear(1u << probe_player::hit_sphere);
    probe->move_to(subject->body().position());
    level.rig->step(2);
    EXPECT_EQ(subject->state(), juicer::get_hit);
    probe->wear(0);
    level.rig->step(25);
    EXPECT_FALSE(level.rig->owner.keeps(subject.get()));
    EXPECT_EQ(level.rig->owner.loot_positions.size(), 1u);
}

TEST_F(Juicer, WithoutARouteItStandsAtTheOrigin)
{
    start(juicer::red, {});
    level.rig->step(100);
    EXPECT_EQ(Ostrel::Length(subject->position()), 0.0f);
}

}  // namespace
