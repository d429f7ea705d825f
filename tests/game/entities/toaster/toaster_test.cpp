// Toasters in a level with a probe avatar: the spin and the throws, the wait for a bomb to go,
// and what a blow does.

#include "entities/toaster/toaster.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cmath>

#include "entities/alien_bomb/bomb.h"
#include "entities/enemy_frame/facing.h"
#include "game/entities/enemy_rig/enemy_level.h"
#include "game/entities/enemy_rig/probe_player.h"

namespace {

using enemy_test::vec3;
using tal::toaster;

class Toaster : public testing::Test {
protected:
    Toaster()
    {
        enemy_test::write_enemy_model(level.data, "MOVEX_Bomb_Toaster.model",
                                      {{"Idle", 60}, {"Move", 60}, {"GetHit", 20}});
        enemy_test::write_enemy_model(level.data, "Bomb.model", {{"Idle", 30}, {"Explode", 20}});
        probe = boost::make_shared<probe_player>(*level.rig, vec3{0, 0, 25});
        subject = tal::make_toaster(level.handler, 1, Ostrel::Xfm<3, float>().Identity());
        level.place(subject);
    }

    ~Toaster() override
    {
        subject.reset();
        probe.reset();
    }

    // Frames until it has thrown a bomb it did not hold before, at most limit.
    int frames_until_throw(int limit)
    {
        // Held weakly: the toaster waits for its bomb to be gone.
        const boost::weak_ptr<tal::bomb> before = subject->last_bomb();
        for (int frame = 1; frame <= limit; ++frame) {
            level.rig->step();
            if (subject->last_bomb() && subject->last_bomb() != before.lock())
                return frame;
        }
        return limit + 1;
    }

    void strike(const tal::reaction& answer)
    {
        probe->answer = answer;
        probe->wear(1u << probe_player::hit_sphere);
        probe->move_to(subject->body().position());
        level.rig->step();
        probe->wear(0);
        probe->move_to({0, 0, 25});
    }

    enemy_test::enemy_level level{"toaster_test"};
    boost::shared_ptr<probe_player> probe;
    boost::shared_ptr<toaster> subject;
};

TEST_F(Toaster, ThrowsEverySixtyFramesOfSpinAQuarterTurnApart)
{
    // The first frame enters it into the level; it spins from the second.
    EXPECT_EQ(frames_until_throw(100), toaster::throw_frames + 1);
    const float first = subject->facing();
    EXPECT_NEAR(first, tal::pi / 2, 1e-3f);
    // Lobbed forward; a step of flight has passed.
    const vec3 v = subject->last_bomb()->body()->GetVelocity();
    EXPECT_NEAR(std::atan2(v.x, v.z), first, 1e-3f);
    EXPECT_GT(v.y, toaster::bomb_rise / 2);
    ASSERT_LE(frames_until_throw(400), 400);
    EXPECT_NEAR(subject->facing(), first + tal::pi / 2, 1e-3f);
}

TEST_F(Toaster, StaysIdleWhileItsBombLives)
{
    ASSERT_LE(frames_until_throw(100), 100);
    const float facing = subject->facing();
    const tal::bomb* thrown = subject->last_bomb().get();
    int idle = 0;
    while (level.rig->owner.keeps(thrown) && idle < 300) {
        level.rig->step();
        ++idle;
        EXPECT_EQ(subject->facing(), facing);
    }
    EXPECT_GT(idle, tal::bomb::fuse_frames);
    level.rig->step(3);
    EXPECT_EQ(subject->state(), toaster::move);
}

TEST_F(Toaster, ABlowWithoutStrengthResumesWhereItWasAndAnyOtherDestroysIt)
{
    level.rig->step(20);
    ASSERT_EQ(subject->state(), toaster::move);
    strike(tal::player_reaction(0.0f));
    const int counter = subject->throw_counter();
    const float facing = subject->facing();
    level.rig->step();
    EXPECT_EQ(subject->state(), toaster::get_hit);
    for (int frame = 0; frame < 40 && subject->state() != toaster::move; ++frame)
        level.rig->step();
    // Back in Move, where the frame of its return spins once more.
    EXPECT_EQ(subject->state(), toaster::move);
    EXPECT_EQ(subject->throw_counter(), counter + 1);
    EXPECT_NEAR(subject->facing(), facing + tal::pi / 120, 1e-4f);

    strike(tal::player_reaction(1.0f));
    level.rig->step(25);
    EXPECT_FALSE(level.rig->owner.keeps(subject.get()));
    EXPECT_EQ(level.rig->owner.loot_positions.size(), 1u);
}

}  // namespace
