// The enemies of the demo's second level, made from its nodes with the kit's models, meeting a
// probe avatar on flat ground: the agent charges the avatar and hugs it, and a weapon blow knocks
// it down with a coin scatter; the robot turns to the avatar and fires its beam, and any blow
// destroys it with a coin scatter.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <chrono>
#include <string>
#include <thread>

#include "Gfx/Scene/Scene.h"
#include "Win/DataFile/DataFile.h"
#include "entities/agent/agent.h"
#include "entities/enemy_frame/facing.h"
#include "entities/robot/robot.h"
#include "game/entities/enemy_rig/enemy_level.h"
#include "game/entities/enemy_rig/probe_player.h"
#include "support/run_program.h"
#include "world/entity_data/node_properties.h"
#include "world/level_names/reaction_kinds.h"

namespace {

using enemy_test::vec3;

class DemoEnemies : public testing::Test {
protected:
    void SetUp() override
    {
        const testsupport::ProgramResult made =
            testsupport::RunProgram(std::string(DEMO_DATA) + " " + level.data.Path().string());
        ASSERT_EQ(made.status, 0) << made.output;
        volume = Ostrel::DataFile::LoadVolume("12.vol");
        while (Ostrel::DataFile::IsLoading())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        scene = Ostrel::Scene::GetByName("Level_HoppelHouse_02.lvl.scene");
    }

    void TearDown() override
    {
        probe.reset();
        scene.Reset();
        volume.Reset();
    }

    // The transform of the level's node of that class, on the ground.
    Ostrel::Xfm<3, float> node_of(const char* node_class)
    {
        for (std::uint32_t i = 0; i < scene->GetEntityCount(); ++i) {
            const Ostrel::EntityData node = scene->GetEntity(i);
            if (std::string(node.GetType()) == node_class) {
                Ostrel::Xfm<3, float> transform = tal::get_node_transform(node);
                transform.t.y = 0;
                return transform;
            }
        }
        ADD_FAILURE() << "no " << node_class;
        return Ostrel::Xfm<3, float>().Identity();
    }

    // One blow of the probe's hit sphere where the enemy stands.
    void strike(const vec3& at, bool armed)
    {
        probe->arm(armed);
        probe->wear(1u << probe_player::hit_sphere);
        probe->move_to(at);
        level.rig->step();
        probe->wear(0);
    }

    enemy_test::enemy_level level{"demo_enemies_test"};
    Ostrel::Reference<Ostrel::DataFile::Volume> volume;
    Ostrel::Reference<Ostrel::Scene> scene;
    boost::shared_ptr<probe_player> probe;
};

TEST_F(DemoEnemies, TheAgentChargesAndHugsAndAWeaponKnocksItDownWithCoins)
{
    const Ostrel::Xfm<3, float> at = node_of("Agent");
    level.rig->look_at(at.t + vec3{0, 8, -12}, at.t);
    // The avatar comes down the hallway toward it.
    probe = boost::make_shared<probe_player>(*level.rig, at.t + vec3{0, 0, -5});
    const auto agent = tal::make_agent(level.handler, 1, at, boost::weak_ptr<const tal::target>(probe), 0);
    level.place(agent);
    int frame = 0;
    while (agent->state() != tal::agent::walk && frame++ < 300)
        level.rig->step();
    ASSERT_EQ(agent->state(), tal::agent::walk);
    while (agent->state() == tal::agent::walk && frame++ < 600)
        level.rig->step();
    EXPECT_EQ(agent->state(), tal::agent::hug_intro);
    EXPECT_EQ(agent->reaction().kind, tal::reaction_kind::hug);
    level.rig->step(10);
    strike(agent->body().position(), false);
    level.rig->step(3);
    EXPECT_EQ(agent->state(), tal::agent::hug_intro);
    strike(agent->body().position(), true);
    level.rig->step(60);
    EXPECT_FALSE(level.rig->owner.keeps(agent.get()));
    EXPECT_EQ(level.rig->owner.loot_positions.size(), 1u);
}

TEST_F(DemoEnemies, TheRobotTurnsToTheAvatarFiresAndAnyBlowDestroysIt)
{
    const Ostrel::Xfm<3, float> at = node_of("Robot");
    level.rig->look_at(at.t + vec3{0, 8, -12}, at.t);
    // Beside it, while it faces down the hallway.
    probe = boost::make_shared<probe_player>(*level.rig, at.t + vec3{-3, 0, 0});
    const auto robot = tal::make_robot(level.handler, 1, at, boost::weak_ptr<const tal::target>(probe));
    level.place(robot);
    EXPECT_NEAR(robot->facing(), tal::pi, 1e-3f);
    int frame = 0;
    while (!robot->beam().flying() && frame++ < 400)
        level.rig->step();
    ASSERT_TRUE(robot->beam().flying());
    // A quarter turn toward the avatar, at -x.
    EXPECT_NEAR(robot->facing(), 3 * tal::pi / 2, 1e-3f);
    level.rig->step(15);
    ASSERT_FALSE(probe->received.empty());
    EXPECT_EQ(probe->received.front().kind, tal::reaction_kind::push);

    strike(robot->body().position(), false);
    level.rig->step(60);
    EXPECT_FALSE(level.rig->owner.keeps(robot.get()));
    EXPECT_EQ(level.rig->owner.loot_positions.size(), 1u);
}

}  // namespace
