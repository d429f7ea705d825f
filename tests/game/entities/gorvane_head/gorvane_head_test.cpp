// Gorvane heads in a level with a probe avatar: where they show themselves, when they summon a
// ghost and fade, how a cannon ball and a blow knock one out, and a head with a single point.

#include "entities/gorvane_head/gorvane_head.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <vector>

#include "entities/ghost/ghost.h"
#include "game/entities/enemy_rig/enemy_level.h"
#include "game/entities/enemy_rig/probe_player.h"

namespace {

using enemy_test::vec3;
using tal::gorvane_head;

// The model's clips and the expected counts below both use these, so they change together.
constexpr int fade_frames = 20;
constexpr int dizzy_frames = 20;

class GorvaneHead : public testing::Test {
protected:
    GorvaneHead()
    {
        enemy_test::write_enemy_model(
            level.data, "Discombobulated_Gorvane_Head.model",
            {{"Idle", 60}, {"Dizzy", dizzy_frames}, {"GetHit", 30}, {"FadeIn", fade_frames}, {"FadeOut", fade_frames}});
        // The head summons a ghost, whose model therefore has to be in the folder too.
        enemy_test::write_enemy_model(level.data, "Creepy_Ghost.model",
                                      {{"FadeIn", 30}, {"FadeOut", 30}, {"Idle", 60}});
        probe = boost::make_shared<probe_player>(*level.rig, vec3{0, 0, 25});
    }

    ~GorvaneHead() override
    {
        subject.reset();
        probe.reset();
    }

    void start(const std::vector<vec3>& points)
    {
        std::vector<Ostrel::Xfm<3, float>> placements;
        for (const vec3& at : points) {
            placements.push_back(Ostrel::Xfm<3, float>().Identity());
            placements.back().t = at;
        }
        subject = tal::make_gorvane_head(level.handler, 1, placements.data(), int(placements.size()),
                                         boost::weak_ptr<const tal::target>(probe));
        level.place(subject);
        level.rig->step();
    }

    int frames_until(int state, int limit) { return level.frames_until(*subject, state, limit); }

    // One touch of the probe's hit sphere on the head, showing the reaction.
    void strike(const tal::reaction& answer)
    {
        // The probe's reaction is whatever answer holds when it is asked, so it is set before the
        // one frame of contact.
        probe->answer = answer;
        probe->wear(1u << probe_player::hit_sphere);
        probe->move_to(subject->body().position());
        level.rig->step();
        probe->wear(0);
        probe->move_to({0, 0, 25});
        // A touch within two frames of the last would continue it.
        level.rig->step(2);
    }

    const std::vector<vec3> three_points = {{-6, 0, 0}, {0, 0, 0}, {6, 0, 0}};
    enemy_test::enemy_level level{"gorvane_head_test"};
    boost::shared_ptr<probe_player> probe;
    boost::shared_ptr<gorvane_head> subject;
};

// Its strength is the same 1.0 as that of a bare-handed blow, so the name is what tells the two
// apart.
const tal::reaction cannon_ball(re::name("pickup_cannonball"), 1.0f, {0, 0, 0});

TEST_F(GorvaneHead, StartsInIdleFourAboveAPointAndNeverShowsAtOnePointTwice)
{
    probe->is_targetable = false;
    start(three_points);
    EXPECT_EQ(subject->state(), gorvane_head::idle);
    const vec3 first = three_points[std::size_t(subject->spawn_index())];
    EXPECT_NEAR(Ostrel::Length(subject->position - (first + vec3{0, 4, 0})), 0.0f, 1e-5f);
    std::vector<int> shown = {subject->spawn_index()};
    int last_state = subject->state();
    // The frame limit ends the loop if the head stops showing itself, and the size check below
    // then fails.
    for (int frame = 0; frame < 3000 && shown.size() < 8; ++frame) {
        level.rig->step();
        // Only the frame that enters FadeIn counts; otherwise one showing would be listed again
        // for each frame it lasts.
        if (subject->state() == gorvane_head::fade_in && last_state != gorvane_head::fade_in)
            shown.push_back(subject->spawn_index());
        last_state = subject->state();
    }
    ASSERT_EQ(shown.size(), 8u);
    // Just neighbours are compared: 0, 1, 0 is allowed, 0, 0 is not.
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_NE(shown[i], shown[i - 1]) << i;
}

TEST_F(GorvaneHead, SummonsItsGhostAtTheSpawnPointThenFadesAndWaitsForIt)
{
    probe->move_to({0, 0, 10});
    start(three_points);
    int frame = 0;
    // Ends with the ghost or after 300 steps; in the second case the pointer is empty and the
    // assertion below stops the test.
    while (!subject->summoned() && frame++ < 300)
        level.rig->step();
    boost::shared_ptr<tal::ghost> ghost = subject->summoned();
    ASSERT_TRUE(ghost);
    EXPECT_EQ(subject->appearance_counter(), gorvane_head::summon_at);
    EXPECT_EQ(ghost->id, gorvane_head::ghost_id);
    const vec3 point = three_points[std::size_t(subject->spawn_index())];
    // The ghost appears on the point itself, not 4 above it where the head is.
    EXPECT_NEAR(Ostrel::Length(ghost->position - point), 0.0f, 1e-5f);
    // FadeOut is asked for at -1, 51 updates later, and entered at the next.
    EXPECT_EQ(frames_until(gorvane_head::fade_out, 100), 52);
    // 40 frames are twice the FadeOut clip, so it is the ghost and not the clip that holds the
    // head here.
    level.rig->step(fade_frames + 20);
    EXPECT_EQ(subject->state(), gorvane_head::fade_out) << "its ghost still drifts";
    ghost->die();
    // The test's own pointer would keep the ghost alive, so it is let go before the head is
    // expected back.
    ghost.reset();
    EXPECT_LE(frames_until(gorvane_head::fade_in, 5), 5);
}

TEST_F(GorvaneHead, OnlyACannonBallMakesItDizzyAndOnlyThenABlowKnocksItOut)
{
    probe->is_targetable = false;
    start(three_points);
    strike(tal::player_weapon_reaction(2.0f));
    level.rig->step();
    EXPECT_EQ(subject->state(), gorvane_head::idle);
    strike(cannon_ball);
    level.rig->step();
    ASSERT_EQ(subject->state(), gorvane_head::dizzy);
    // While dizzy the head has a finite mass; once it has escaped the mass is kMaxFloat, as the
    // next test checks.
    EXPECT_EQ(subject->body_mass(), 100.0f);
    // A second cannon ball changes nothing; a blow of another kind knocks it out.
    strike(cannon_ball);
    level.rig->step();
    EXPECT_EQ(subject->state(), gorvane_head::dizzy);
    strike(tal::player_reaction(1.0f));
    level.rig->step();
    EXPECT_EQ(subject->state(), gorvane_head::get_hit);
    // Another cannon ball in GetHit does not bring it back.
    strike(cannon_ball);
    // GetHit lasts 30 frames, so 40 are enough for it to leave.
    level.rig->step(40);
    EXPECT_FALSE(level.rig->owner.keeps(subject.get()));
    EXPECT_EQ(level.rig->owner.loot_positions.size(), 1u);
}

TEST_F(GorvaneHead, ADizzyHeadDropsForThreePlaysThenEscapesElsewhere)
{
    probe->is_targetable = false;
    start(three_points);
    const int before = subject->spawn_index();
    const float height = subject->body().position().y;
    strike(cannon_ball);
    ASSERT_LE(frames_until(gorvane_head::dizzy, 3), 3);
    const int dizzy_for = frames_until(gorvane_head::fade_in, 200);
    // Three plays of 20 frames are 60. The tolerance takes in the change of state and frames of
    // Dizzy that may have passed before the counting began.
    EXPECT_NEAR(float(dizzy_for), float(3 * dizzy_frames), 3.0f);
    EXPECT_NE(subject->spawn_index(), before);
    EXPECT_EQ(subject->body_mass(), Ostrel::Solid::kMaxFloat);
    // The points are all at height 0, so the new place must be no higher than where the head was
    // before it dropped.
    EXPECT_LT(subject->position.y - height, 1e-3f);
}

TEST_F(GorvaneHead, WithASinglePointItShowsItselfThereAgain)
{
    probe->is_targetable = false;
    start({{3, 0, 3}});
    EXPECT_EQ(subject->spawn_index(), 0);
    ASSERT_LE(frames_until(gorvane_head::fade_out, 300), 300);
    ASSERT_LE(frames_until(gorvane_head::fade_in, 100), 100);
    // With one point the rule against showing twice in the same place gives way, and index 0 comes
    // again.
    EXPECT_EQ(subject->spawn_index(), 0);
    EXPECT_NEAR(Ostrel::Length(subject->position - vec3{3, 4, 3}), 0.0f, 1e-5f);
}

}  // namespace
