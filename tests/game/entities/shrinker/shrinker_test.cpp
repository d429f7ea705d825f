// The shrink booth in a level rig with a kit-made machine: one cycle per entry, the two moments it
// announces, a fresh start only after the avatar has been out, and no progress out of view.

#include "entities/shrinker/shrinker.h"

#include <gtest/gtest.h>

#include "game/entities/prop_models/prop_models.h"
#include "world/reactions/reaction.h"

namespace {

// Nominally 30, 15 and 30 frames, though the tests take their counts from steps_to_reach.
constexpr float idle_seconds = 0.5f, activate_seconds = 0.25f, deactivate_seconds = 0.5f;

// Steps of 1/60 s, added in single precision, until the time reaches the clip's end.
int steps_to_reach(float seconds)
{
    // Repeats the summing instead of dividing, because rounded sums of 1/60 can end just below the
    // clip's end and need one step more than the quotient. Given a time the machine has reached,
    // it returns how many steps were played.
    int steps = 0;
    for (float time = 0.0f; time < seconds; time += 1.0f / 60.0f)
        ++steps;
    return steps;
}

class Shrinker : public testing::Test {
protected:
    Shrinker()
    {
        level.write_model(
            "ShrinkMachine",
            clip_model({{"Idle", idle_seconds}, {"Activate", activate_seconds}, {"Deactivate", deactivate_seconds}},
                       {"ColSphere1_Reaction"}));
        machine = tal::make_shrinker(level.handler, Ostrel::Xfm<3, float>().Identity());
        machine->set_on_activation_start([this] { ++freezes; });
        machine->set_on_activation_end([this] { ++shrinks; });
        level.rig.owner.add(machine);
        level.rig.locality->register_local(machine);
        avatar.body->SetCategoryMask(2);
        avatar.body->SetCollideMask(0);
        // The avatar stays inside for many frames, and gravity would pull its body out of the
        // booth.
        avatar.body->SetGravityEnabled(false);
        level.rig.step();
    }

    // Runs before the members are destroyed, so the body leaves the space while the level still
    // exists.
    ~Shrinker() override { avatar.body->SetSpace(nullptr); }

    void step_in() { avatar.body->SetSpace(level.rig.triggers); }
    void step_out() { avatar.body->SetSpace(nullptr); }
    // Frames until the machine idles again, at most the limit.
    int frames_to_idle(int limit)
    {
        // Steps first and checks after, so a machine that is already idle returns 1, and limit + 1
        // means it never became idle.
        for (int frame = 1; frame <= limit; ++frame) {
            level.rig.step();
            if (machine->current_phase() == tal::shrinker::phase::idle)
                return frame;
        }
        return limit + 1;
    }

    prop_level level{"shrinker_test"};
    boost::shared_ptr<tal::shrinker> machine;
    toucher avatar{tal::player_reaction(1.0f)};
    int freezes = 0, shrinks = 0;
};

TEST_F(Shrinker, RunsOneCycleForAnAvatarThatStaysInside)
{
    EXPECT_EQ(machine->type_name(), "shrinker");
    EXPECT_TRUE(machine->pose().active());
    step_in();
    level.rig.step();
    EXPECT_EQ(freezes, 1) << "the first touch freezes the avatar";
    EXPECT_EQ(machine->current_phase(), tal::shrinker::phase::activating);

    // The frame of the touch adds no clip time, so the whole count is still ahead: one frame less
    // must not shrink, and the last one must.
    const int activation = steps_to_reach(activate_seconds);
    level.rig.step(activation - 1);
    EXPECT_EQ(shrinks, 0);
    EXPECT_EQ(level.event_count("GLOBAL_Activate_Half"), 1) << "the clip's events reach the handler";
    level.rig.step();
    EXPECT_EQ(shrinks, 1) << "only once the activation has played to its end";
    EXPECT_EQ(machine->current_phase(), tal::shrinker::phase::deactivating);
    EXPECT_EQ(frames_to_idle(100), steps_to_reach(deactivate_seconds));

    // Two more seconds with the avatar still inside must not start a second cycle.
    level.rig.step(120);
    EXPECT_EQ(freezes, 1);
    EXPECT_EQ(shrinks, 1);
    EXPECT_FALSE(machine->occupied()) << "the touches of a stay are one contact";
}

TEST_F(Shrinker, StartsAgainOnlyAfterTheAvatarWasOutTwoFrames)
{
    for (const int frames_out : {1, 2}) {
        SCOPED_TRACE(frames_out);
        step_in();
        level.rig.step();
        // Taken after the first entry has frozen the avatar, so the difference below counts the
        // second entry alone.
        const int before = freezes;
        ASSERT_LE(frames_to_idle(200), 200);
        level.rig.step(3);
        step_out();
        level.rig.step(frames_out);
        step_in();
        level.rig.step();
        EXPECT_EQ(freezes - before, frames_out == 2 ? 1 : 0);
        step_out();
        // After one frame out no new cycle began and this returns at once; after two it waits for
        // the cycle to end. The three frames that follow keep the avatar out long enough for the
        // next pass to begin with a fresh entry.
        frames_to_idle(200);
        level.rig.step(3);
    }
}

TEST_F(Shrinker, WaitsOutOfViewAndResumesItsCycle)
{
    step_in();
    level.rig.step(5);
    // The avatar leaves during the activation, yet the shrink is still expected below: a started
    // cycle does not depend on it staying.
    step_out();
    level.rig.look_at({0, 5, -30}, {0, 0, -60});
    level.rig.step();
    ASSERT_FALSE(machine->pose().active());
    const float time = machine->time();
    // Turns the stopped time back into a number of steps, whichever frame was the last to advance
    // it.
    const int played = steps_to_reach(time);
    level.rig.step(60);
    EXPECT_EQ(machine->time(), time);
    EXPECT_EQ(shrinks, 0);

    level.rig.look_at({0, 5, 30}, {0, 0, 0});
    level.rig.step();
    ASSERT_TRUE(machine->pose().active());
    // The frame that brings the booth back into view adds no time. If the clip takes 15 steps and
    // 4 were played, 10 frames pass without a shrink and the 11th brings it.
    level.rig.step(steps_to_reach(activate_seconds) - played - 1);
    EXPECT_EQ(shrinks, 0);
    level.rig.step();
    EXPECT_EQ(shrinks, 1);
}

}  // namespace
