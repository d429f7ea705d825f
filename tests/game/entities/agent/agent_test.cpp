// Agents in a level with a probe avatar: when they alert and charge, how a charge speeds up, stops
// at a wall and at the avatar, how a hug holds and lets go, what knocks an agent down, and the
// boss agent's charge and bounce. Clips last the frames enemy_models.h gives them.

#include "entities/agent/agent.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cmath>
#include <vector>

#include "entities/enemy_frame/enemy_shapes.h"
#include "game/entities/enemy_rig/enemy_level.h"
#include "game/entities/enemy_rig/probe_player.h"
#include "world/level_names/reaction_kinds.h"

namespace {

using enemy_test::vec3;
using tal::agent;

struct state_run {
    int state;
    int frames;
};

class Agent : public testing::Test {
protected:
    Agent()
    {
        for (const char* name : {"FBI_Agent.model", "Mall_Cop.model", "Boss_Agent.model"})
            enemy_test::write_enemy_model(level.data, name, enemy_test::agent_clips());
    }

    ~Agent() override
    {
        subject.reset();
        probe.reset();
    }

    // An agent at the point facing +z, the probe at the other point; one frame puts it in the level.
    void start(int model, const vec3& at, const vec3& probe_at)
    {
        probe = boost::make_shared<probe_player>(*level.rig, probe_at);
        Ostrel::Xfm<3, float> placement = Ostrel::Xfm<3, float>().Identity();
        placement.t = at;
        subject = tal::make_agent(level.handler, 1, placement, boost::weak_ptr<const tal::target>(probe), model);
        level.place(subject);
        level.rig->step();
    }

    int frames_until(int state, int limit) { return level.frames_until(*subject, state, limit); }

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

    // One blow of the probe's hit sphere on the agent's reaction sphere.
    void strike(bool armed)
    {
        probe->arm(armed);
        probe->wear(1u << probe_player::hit_sphere);
        probe->move_to(subject->body().position());
        level.rig->step();
        probe->wear(probe_player::all_shapes & ~(1u << probe_player::hit_sphere));
        probe->move_to(subject->body().position() + vec3{10, 0, 0});
    }

    enemy_test::enemy_level level{"agent_test"};
    boost::shared_ptr<probe_player> probe;
    boost::shared_ptr<agent> subject;
};

std::vector<int> states_of(const std::vector<state_run>& seen)
{
    std::vector<int> states;
    for (const state_run& run : seen)
        states.push_back(run.state);
    return states;
}

TEST_F(Agent, AlertsOnlyOnceActiveAndOnlyAtAFullSizedAvatar)
{
    struct row {
        int model;
        float probe_scale;
        int state;   // the first state after Idle
        int frames;  // updates until it is entered
    };
    const row table[] = {
        // The counter starts at 150: the 51st update passes 200 and asks, the 52nd takes it.
        {agent::plain_agent, 1.0f, agent::alert, 52},
        {agent::cop, 1.0f, agent::alert, 52},
        // From 210 at once, and straight into the charge.
        {agent::boss_agent, 1.0f, agent::walk, 2},
        // A shrunk avatar is never noticed.
        {agent::plain_agent, 0.5f, agent::idle, 401},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.model);
        start(r.model, {0, 0, 0}, {0, 0, 4});
        probe->scale = r.probe_scale;
        const int target_state = r.state == agent::idle ? agent::alert : r.state;
        EXPECT_EQ(frames_until(target_state, 400), r.frames);
        if (r.probe_scale < 1.0f) {
            EXPECT_EQ(subject->reaction().kind, tal::reaction_kind::nothing);
        }
        subject->die();
        level.rig->step();
        probe.reset();
    }
}

TEST_F(Agent, ShowsTheAvatarAHugOnlyWhenActiveAndTheBossAgentAKnockaway)
{
    start(agent::plain_agent, {0, 0, 0}, {0, 0, 10});
    EXPECT_EQ(subject->reaction().kind, tal::reaction_kind::nothing);
    level.rig->step(60);
    ASSERT_GT(subject->activity_counter(), agent::active_after);
    EXPECT_EQ(subject->reaction().kind, tal::reaction_kind::hug);
    EXPECT_EQ(subject->reaction().strength, 10.0f);
    probe->scale = 0.5f;
    EXPECT_EQ(subject->reaction().kind, tal::reaction_kind::nothing);
    probe->scale = 1.0f;
    probe->health_left = 0;
    EXPECT_EQ(subject->reaction().kind, tal::reaction_kind::nothing);

    const auto boss = tal::make_agent(level.handler, 2, Ostrel::Xfm<3, float>().Identity(),
                                      boost::weak_ptr<const tal::target>(probe), agent::boss_agent);
    const tal::reaction away = boss->reaction();
    EXPECT_EQ(away.kind, tal::reaction_kind::knockaway);
    EXPECT_EQ(away.strength, 10.0f);
    EXPECT_EQ(away.direction.x, 1.0f);
}

TEST_F(Agent, ChargesFasterForThreeSecondsThenAtTwoTenthsAFrame)
{
    start(agent::plain_agent, {0, 0, -28}, {0, 0, -23});
    EXPECT_EQ(subject->body_mass(), Ostrel::Solid::kMaxFloat) << "at rest it cannot be pushed";
    ASSERT_LE(frames_until(agent::walk, 200), 200);
    EXPECT_EQ(subject->body_mass(), agent::charging_mass);
    // The direction was chosen when the charge began: the avatar may go.
    probe->move_to({25, 0, 25});
    std::vector<float> z;
    for (int frame = 0; frame < 190; ++frame) {
        z.push_back(subject->body().position().z);
        level.rig->step();
    }
    ASSERT_EQ(subject->state(), agent::walk);
    // The charge's first frame moved 0.1 before z[0].
    EXPECT_NEAR(z[1] - z[0], agent::start_speed + agent::speed_step, 1e-4f);
    EXPECT_LT(z[100] - z[99], 0.2f - 1e-3f);
    EXPECT_EQ(subject->speed(), agent::top_speed);
    for (int frame = 182; frame < 189; ++frame)
        EXPECT_NEAR(z[frame + 1] - z[frame], 0.2f, 1e-4f) << frame;
}

TEST_F(Agent, AWallLeavesItDizzyTwiceThenItRecovers)
{
    level.add_wall({-5, 0, 2}, {5, 0, 2});
    start(agent::plain_agent, {0, 0, 0}, {0, 0, 5.5f});
    const std::vector<state_run> seen = runs(800);
    ASSERT_GE(seen.size(), 8u);
    const std::vector<int> states = states_of(seen);
    const std::vector<int> first(states.begin(), states.begin() + 8);
    EXPECT_EQ(first, (std::vector<int>{agent::idle, agent::alert, agent::walk, agent::hit_wall, agent::dizzy,
                                       agent::recover, agent::idle, agent::alert}));
    // Dizzy plays its clip twice; every state takes the same frames to hand over.
    const int overhead = seen[3].frames - 15;
    EXPECT_EQ(seen[4].frames, 2 * 30 + overhead);
    EXPECT_EQ(seen[5].frames, 45 + overhead);
    // Dizzy held the counter at 0: it alerts again on its 201st frame after.
    EXPECT_EQ(seen[5].frames + seen[6].frames, 201);
}

TEST_F(Agent, TheFirstFrameOfEveryChargeIsNeverStuck)
{
    // Too steep to climb, too flat to count as a wall: the charge ends because it no longer moves.
    level.add_geometry(player_test::ramp(-5, 5, 2, 1, 80));
    start(agent::plain_agent, {0, 0, 0}, {0, 0, 5.5f});
    ASSERT_LE(frames_until(agent::hit_wall, 300), 300);
    // The second charge sets off from where the first stopped, away from the slope.
    probe->move_to({0, 0, -4});
    ASSERT_LE(frames_until(agent::walk, 600), 600);
    const float from = subject->body().position().z;
    level.rig->step(10);
    EXPECT_EQ(subject->state(), agent::walk);
    EXPECT_LT(subject->body().position().z, from - 0.9f);
}

TEST_F(Agent, WhileDizzyAnyBlowKnocksItDownAndOtherwiseOnlyAWeapon)
{
    level.add_wall({-5, 0, 2}, {5, 0, 2});
    start(agent::plain_agent, {0, 0, 0}, {0, 0, 5.5f});
    ASSERT_LE(frames_until(agent::hit_wall, 200), 200);
    strike(false);
    EXPECT_NE(subject->state(), agent::get_hit);
    ASSERT_LE(frames_until(agent::dizzy, 100), 100);
    EXPECT_EQ(subject->body_mass(), Ostrel::Solid::kMaxFloat);
    strike(false);
    level.rig->step();
    EXPECT_EQ(subject->state(), agent::get_hit);
    level.rig->step(40);
    EXPECT_FALSE(level.rig->owner.keeps(subject.get()));
    ASSERT_EQ(level.rig->owner.loot_positions.size(), 1u);
}

TEST_F(Agent, TheChooserGrantsGetHitAtOnceAndLeavesAlertOnlyWhenItsClipEnds)
{
    start(agent::plain_agent, {0, 0, 0}, {0, 0, 4});
    ASSERT_EQ(frames_until(agent::alert, 100), 52);
    probe->is_targetable = false;
    // Idle is asked for at once; the alert's clip plays out first.
    EXPECT_EQ(frames_until(agent::idle, 100), 30);

    probe->is_targetable = true;
    ASSERT_LE(frames_until(agent::alert, 300), 300);
    strike(true);
    level.rig->step();
    EXPECT_EQ(subject->state(), agent::get_hit);
}

TEST_F(Agent, AChargeIntoTheAvatarHugsItForExactlyHugIntroAndLetsGo)
{
    start(agent::plain_agent, {0, 0, 0}, {0, 0, 6});
    ASSERT_LE(frames_until(agent::hug_intro, 300), 300);
    EXPECT_TRUE(subject->holds_body());
    level.rig->step();
    // Held at the agent's "Dummy001" node.
    const Ostrel::Xfm<3, float> dummy = subject->graph().bone_transform("Dummy001");
    EXPECT_NEAR(Ostrel::Length(probe->position() - dummy.t), 0.0f, 1e-4f);
    int held = 2;
    std::vector<int> states = {agent::hug_intro};
    for (int frame = 0; frame < 150; ++frame) {
        level.rig->step();
        held += subject->state() == agent::hug_intro && subject->holds_body();
        if (states.back() != subject->state())
            states.push_back(subject->state());
    }
    EXPECT_EQ(held, 90);
    EXPECT_EQ(states, (std::vector<int>{agent::hug_intro, agent::hug_outro, agent::idle}));
    EXPECT_FALSE(subject->holds_body());
    EXPECT_LT(subject->activity_counter(), agent::active_after);
}

// Both in one frame: the last of Hug_Intro, and the avatar touching the agent's world sphere. The
// hug lets go, and the agent waits over 200 frames before it takes hold again.
TEST_F(Agent, AReleaseIsNeverFollowedAtOnceByANewHug)
{
    start(agent::plain_agent, {0, 0, 0}, {0, 0, 6});
    ASSERT_LE(frames_until(agent::hug_intro, 300), 300);
    std::vector<int> states;
    int frames_to_next_hug = 0;
    for (int frame = 0; frame < 400; ++frame) {
        const vec3 world_sphere = subject->body().position() + enemy_test::shape_spot(tal::collision_world_sphere);
        probe->move_to(world_sphere - vec3{0, 0.5f, 0.8f});
        level.rig->step();
        if (states.empty() || states.back() != subject->state())
            states.push_back(subject->state());
        if (states.size() > 3 && frames_to_next_hug == 0 && subject->state() == agent::hug_intro)
            frames_to_next_hug = frame;
    }
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[1], agent::hug_outro);
    EXPECT_EQ(states[2], agent::idle);
    if (frames_to_next_hug) {
        EXPECT_GT(frames_to_next_hug, 90 + 45 + 200);
    }
}

TEST_F(Agent, AHugWhoseAvatarVanishedStillPlaysBothClips)
{
    start(agent::plain_agent, {0, 0, 0}, {0, 0, 6});
    ASSERT_LE(frames_until(agent::hug_intro, 300), 300);
    probe.reset();
    const std::vector<int> states = states_of(runs(200));
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[0], agent::hug_intro);
    EXPECT_EQ(states[1], agent::hug_outro);
    EXPECT_EQ(states[2], agent::idle);
}

TEST_F(Agent, AChargingAgentMeetingAWallAndTheAvatarAtOnceHugs)
{
    // The avatar stands against the wall: the charge reaches both in the same frames.
    level.add_wall({-5, 0, 3}, {5, 0, 3});
    start(agent::plain_agent, {0, 0, 0}, {0, 0, 2.5f});
    probe->move_to({0, 0, 2.5f});
    const std::vector<int> states = states_of(runs(200));
    ASSERT_GE(states.size(), 4u);
    EXPECT_EQ(states[2], agent::walk);
    EXPECT_EQ(states[3], agent::hug_intro);
}

TEST_F(Agent, AWeaponBlowKnocksItDownWithCoinsAndABareHandOnlyWhileDizzy)
{
    start(agent::plain_agent, {0, 0, 0}, {0, 0, 6});
    ASSERT_LE(frames_until(agent::hug_intro, 300), 300);
    strike(false);
    // A contact of the same pair and bits within two frames of the last continues it.
    level.rig->step(3);
    EXPECT_EQ(subject->state(), agent::hug_intro);
    strike(true);
    level.rig->step();
    EXPECT_EQ(subject->state(), agent::get_hit);
    level.rig->step(40);
    EXPECT_FALSE(level.rig->owner.keeps(subject.get()));
    EXPECT_EQ(level.rig->owner.loot_positions.size(), 1u);
}

TEST_F(Agent, TheBossAgentBouncesOffAWallByReflection)
{
    level.add_wall({2, 0, 10}, {2, 0, -10});
    start(agent::boss_agent, {0, 0, 0}, {3, 0, 3});
    ASSERT_EQ(frames_until(agent::walk, 10), 2);
    EXPECT_NEAR(subject->chase_direction().x, std::sqrt(0.5f), 1e-3f);
    for (int frame = 0; frame < 60 && subject->chase_direction().x > 0; ++frame)
        level.rig->step();
    EXPECT_EQ(subject->state(), agent::walk);
    EXPECT_NEAR(subject->chase_direction().x, -std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(subject->chase_direction().z, std::sqrt(0.5f), 1e-3f);
}

}  // namespace
