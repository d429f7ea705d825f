// The avatar's anvil in a level rig over level ground, stepped as the avatar steps it (the level's
// step, then the anvil's check): how it starts to fall by its size, when it turns opaque, how a
// charged anvil is moved and let go, its landing, and what it shows to what it strikes.

#include "entities/anvil/anvil.h"

#include <gtest/gtest.h>

#include "Solid/Space3.h"
#include "game/entities/carry_level/carry_level.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

class Anvil : public testing::Test {
protected:
    Anvil() { level.add_floor(); }

    void spawn(float size, const vec3& at = {0, 3, 0})
    {
        anvil->spawn(rig.entity_processes, rig.bodies, rig.triggers, rig.visibles, carry_level::at(at), size);
    }
    void frame()
    {
        rig.step();
        anvil->check_finished();
    }
    float vy() const { return anvil->body()->GetVelocity().y; }
    bool drawn() const { return anvil->graph().model.Space() != nullptr; }
    // As the avatar charges: placed small, then moved on every later frame; the last move at the
    // charge.
    void charge_to(int charge)
    {
        spawn(0.5f, {0, 3, 1.25f});
        for (int c = 1; c <= charge; ++c) {
            frame();
            anvil->release(rig.bodies, rig.triggers, {0, 3, 2.5f + 5.5f * float(c) / 100},
                           0.5f + 1.5f * float(c) / 100);
            ASSERT_TRUE(anvil->in_level()) << "while it is moved it stays";
        }
    }

    carry_level level{"anvil_test"};
    level_rig& rig = *level.rig;
    boost::shared_ptr<tal::anvil> anvil = tal::make_anvil(level.handler, 0);
};

TEST_F(Anvil, TheQuickDropsSizeFallsAtOnceOpaqueALargerOneFromRest)
{
    spawn(1.0f);
    EXPECT_EQ(vy(), -8.0f);
    EXPECT_TRUE(anvil->opaque());
    EXPECT_TRUE(drawn());
    EXPECT_NE(anvil->shadow(), nullptr);

    spawn(1.5f);
    EXPECT_EQ(vy(), 0.0f);
    EXPECT_FALSE(anvil->opaque());
    // Gravity gives 0.5 a step, then the large anvil keeps 0.95 of its speed.
    float expected = 0.0f;
    for (int step = 1; step <= 4; ++step) {
        frame();
        expected = (expected - 0.5f) * 0.95f;
        EXPECT_NEAR(vy(), expected, 1e-3f) << step;
        EXPECT_EQ(anvil->opaque(), vy() < -0.9f) << step;
    }
}

TEST_F(Anvil, AChargedAnvilBelowFullSizeEndsInItsFirstFallingFrame)
{
    const struct {
        int charge;
        bool drops;
    } rows[] = {{0, false}, {20, false}, {33, false}, {34, true}};
    for (const auto& row : rows) {
        charge_to(row.charge);
        EXPECT_NEAR(anvil->size(), 0.5f + 1.5f * float(row.charge) / 100, 1e-5f);
        EXPECT_EQ(vy(), 0.0f) << "each move leaves it at rest";
        bool fell_fast = false;
        for (int step = 0; step < 20 && anvil->in_level(); ++step) {
            rig.step();
            fell_fast = vy() < -1.0f;
            anvil->check_finished();
            EXPECT_EQ(!anvil->in_level(), fell_fast && !row.drops) << row.charge << " at step " << step;
        }
        EXPECT_EQ(anvil->in_level(), row.drops) << row.charge;
        EXPECT_EQ(drawn(), row.drops);
        EXPECT_EQ(anvil->shadow() != nullptr, row.drops);
    }
}

TEST_F(Anvil, ALandingDropsTheTriggerAtOnceAndEndsWithTheClip)
{
    spawn(1.0f);
    EXPECT_EQ(anvil->reaction().kind, re::name("player_weapon"));
    EXPECT_EQ(anvil->reaction().strength, 3.0f);
    int frames = 0;
    while (anvil->graph().state() != 1 && frames < 120) {
        EXPECT_EQ(anvil->trigger()->GetSpace(), rig.triggers);
        frame();
        ++frames;
    }
    ASSERT_EQ(anvil->graph().state(), 1) << "it landed";
    EXPECT_LT(anvil->body()->GetPosition().y, 0.1f);
    EXPECT_EQ(anvil->trigger()->GetSpace(), nullptr) << "in the frame it lands";
    EXPECT_TRUE(anvil->in_level());
    EXPECT_EQ(anvil->reaction().kind, re::name("nothing")) << "at rest";

    int landing = 0;
    while (anvil->in_level() && landing < 100) {
        EXPECT_FALSE(anvil->graph().clip_finished());
        frame();
        ++landing;
    }
    EXPECT_TRUE(anvil->graph().clip_finished());
    EXPECT_NEAR(landing, 30, 1) << "the half-second \"Land\" clip";
    EXPECT_FALSE(drawn());
    EXPECT_EQ(anvil->body()->GetSpace(), nullptr);
    EXPECT_EQ(anvil->shadow(), nullptr);

    spawn(1.0f);
    EXPECT_TRUE(drawn()) << "the next drop puts it back";
    EXPECT_EQ(anvil->trigger()->GetSpace(), rig.triggers);
}

}  // namespace
