// Checkpoints in a level rig, touched by a probe avatar: they fire their reached callbacks once,
// only while the locality control has them in the level, and move the respawn point or end the
// level by their name.

#include "entities/checkpoint/checkpoint.h"

#include <gtest/gtest.h>

#include <boost/function/function_base.hpp>
#include <string>
#include <vector>

#include "game/entities/probe/probe_avatar.h"
#include "game/world/level_rig/level_rig.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

class Checkpoint : public testing::Test {
protected:
    Checkpoint() { rig.look_at({0, 5, 30}, {0, 0, 0}); }

    // A checkpoint of radius 1 at x whose respawn point lies 2 above it, made, handed to the owner
    // and registered as the factory does.
    boost::shared_ptr<tal::checkpoint> place(float x, const char* name)
    {
        Ostrel::Xfm<3, float> trigger = Ostrel::Xfm<3, float>().Identity();
        trigger.t = {x, 0, 0};
        Ostrel::Xfm<3, float> respawn = trigger;
        respawn.t = {x, 2, 0};
        const auto made = tal::make_checkpoint(static_cast<std::int32_t>(x), trigger, respawn,
                                               Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 1.0f), re::name(name));
        rig.owner.add(made);
        rig.locality->register_local(made);
        return made;
    }

    void visit(float x, int frames = 1)
    {
        probe.move_to({x, 0, 0});
        rig.step(frames);
    }

    level_rig rig;
    probe_avatar probe{rig.triggers, {0, 0, 40}};
    std::vector<std::string> log;
};

TEST_F(Checkpoint, FiresItsCallbacksOnceInTheOrderAdded)
{
    const auto checkpoint = place(0, "cp");
    checkpoint->add_on_reached([this] { log.push_back("first"); });
    checkpoint->add_on_reached([this] { log.push_back("second"); });
    rig.step();

    visit(0, 10);
    visit(10, 2);
    visit(0, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(probe.respawn_point, (vec3{0, 2, 0})) << "a fired checkpoint still answers with its respawn point";
}

TEST_F(Checkpoint, IsUntouchableOutOfTheLocality)
{
    rig.look_at({0, 5, -30}, {0, 0, -60});
    const auto checkpoint = place(0, "cp");
    checkpoint->add_on_reached([this] { log.push_back("reached"); });
    visit(0, 5);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(probe.respawn_point, (vec3{0, 0, 40}));

    rig.look_at({0, 5, 30}, {0, 0, 0});
    rig.step();
    visit(0.5f, 2);
    EXPECT_EQ(log, std::vector<std::string>{"reached"});
}

TEST_F(Checkpoint, TheLastOneTouchedIsTheRespawnPoint)
{
    place(0, "a");
    place(10, "b");
    rig.step();
    for (const auto& [x, respawn_x] : {std::pair{0.0f, 0.0f}, {10.0f, 10.0f}, {0.0f, 0.0f}}) {
        visit(x);
        EXPECT_EQ(probe.respawn_point, (vec3{respawn_x, 2, 0})) << "after touching x = " << x;
    }
    EXPECT_FALSE(probe.finished);
}

TEST_F(Checkpoint, OneNamedLevelTransitionEndsTheLevel)
{
    const auto exit = place(10, "Level_Transition");
    exit->add_on_reached([this] { log.push_back("reached"); });
    place(0, "start");
    rig.step();
    visit(0);
    visit(10, 3);
    EXPECT_TRUE(probe.finished);
    EXPECT_EQ(probe.respawn_point, (vec3{0, 2, 0})) << "the exit is no respawn point";
    EXPECT_EQ(log, std::vector<std::string>{"reached"});
}

TEST_F(Checkpoint, AnEmptyCallbackThrowsWhenItFires)
{
    place(0, "cp")->add_on_reached({});
    rig.step();
    probe.move_to({0, 0, 0});
    EXPECT_THROW(rig.step(), boost::bad_function_call);
}

}  // namespace
