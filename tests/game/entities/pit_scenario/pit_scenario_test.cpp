// A probe avatar walks along x from the start through a checkpoint into a pit: it dies with the
// pit's cause where the pit begins, and comes back to life at the checkpoint it passed, which
// counted as reached once.

#include <gtest/gtest.h>

#include "entities/checkpoint/checkpoint.h"
#include "entities/death_zone/death_zone.h"
#include "game/entities/probe/probe_avatar.h"
#include "game/world/level_rig/level_rig.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

Ostrel::Xfm<3, float> at(const vec3& position)
{
    Ostrel::Xfm<3, float> placed = Ostrel::Xfm<3, float>().Identity();
    placed.t = position;
    return placed;
}

class PitScenario : public testing::Test {
protected:
    // The checkpoint (radius 1 at x = 6, respawn point 2 above it) and the pit (radius 3 at x = 14,
    // its edge at 11) placed as the factory places them.
    PitScenario()
    {
        rig.look_at({8, 5, 20}, {8, 0, 0});
        checkpoint = tal::make_checkpoint(1, at({6, 0, 0}), at({6, 2, 0}),
                                          Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 1.0f), re::name("cp_pit"));
        checkpoint->add_on_reached([this] { ++reached; });
        rig.owner.add(checkpoint);
        rig.locality->register_local(checkpoint);
        pit = tal::make_death_zone(2, at({14, 0, 0}), "Pit", rig.triggers,
                                   Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 3.0f), rig.entity_processes);
        rig.owner.add(pit);
        rig.step();
    }

    // Walks 0.25 a frame towards x until it dies or gets there; where it stands at the end.
    float walk_to(float x)
    {
        while (!probe.dead() && probe.position().x < x) {
            probe.move_to({probe.position().x + 0.25f, 0, 0});
            rig.step();
        }
        return probe.position().x;
    }

    level_rig rig;
    probe_avatar probe{rig.triggers, {0, 0, 0}};
    boost::shared_ptr<tal::checkpoint> checkpoint;
    boost::shared_ptr<tal::death_zone> pit;
    int reached = 0;
};

TEST_F(PitScenario, DiesInThePitAndRespawnsAtTheCheckpointItPassed)
{
    const float died_at = walk_to(20);
    ASSERT_TRUE(probe.dead());
    EXPECT_NEAR(died_at, 10.5f, 0.3f) << "the pit's edge less the probe's radius";
    EXPECT_EQ(probe.death_cause, 1);
    EXPECT_EQ(reached, 1);

    probe.respawn();
    EXPECT_EQ(probe.position(), (vec3{6, 2, 0}));
    rig.step(10);
    EXPECT_FALSE(probe.dead()) << "the respawn point is out of the pit";
    EXPECT_EQ(reached, 1) << "a checkpoint is reached once";

    probe.move_to({6, 0, 0});
    EXPECT_GT(walk_to(20), 10.0f);
    EXPECT_TRUE(probe.dead());
    probe.respawn();
    EXPECT_EQ(probe.position(), (vec3{6, 2, 0}));
}

}  // namespace
