// Emitters in a level rig with a kit-made bank: a one-shot emitter runs while in view and leaves
// once its effect has played out, waiting frozen while out of view.

#include <gtest/gtest.h>

#include <memory>

#include "entities/emitter/emitter.h"
#include "game/world/level_rig/spark_level.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

class Emitter : public testing::Test {
protected:
    spark_level level{"emitter_test"};
    // Refers to the level's own pointer, so it has to be declared after the level.
    std::unique_ptr<level_rig>& rig = level.rig;
};

TEST_F(Emitter, RunsInViewAndLeavesOnceItsEffectHasPlayedOut)
{
    Ostrel::Xfm<3, float> place;
    place.Identity().t = {1, 0, 0};
    const auto effect = tal::make_particle_emitter(rig->particles, "burst");
    const auto emitter = tal::make_emitter(place, effect);
    rig->owner.add(emitter);
    rig->locality->register_local(emitter);
    EXPECT_EQ(emitter->type_name(), "emitter");
    EXPECT_EQ(emitter->view_radius, 5.0f);
    EXPECT_EQ(emitter->position, (vec3{1, 0, 0}));
    EXPECT_EQ(effect->transform().t, (vec3{1, 0, 0}));

    // The pointer held here keeps the address valid after the owner lets the emitter go. A result
    // above the limit would mean it never left.
    const int frames = level.frames_until_gone(emitter.get(), 200);
    EXPECT_GT(frames, 60) << "the effect emits for a second";
    EXPECT_LE(frames, 200);
}

TEST_F(Emitter, WaitsFrozenOutOfView)
{
    Ostrel::Xfm<3, float> place;
    place.Identity().t = {1, 0, 0};
    const auto effect = tal::make_particle_emitter(rig->particles, "burst");
    const auto emitter = tal::make_emitter(place, effect);
    rig->owner.add(emitter);
    rig->locality->register_local(emitter);
    // The camera stands at z 300 and looks further away, which leaves the emitter near the origin
    // behind it.
    rig->look_at({0, 3, 300}, {0, 3, 600});
    // One more than the limit of 300 says the emitter was still there after the last frame.
    EXPECT_EQ(level.frames_until_gone(emitter.get(), 300), 301);
    EXPECT_EQ(rig->visibles->VisibleCount(), 0u);
    rig->look_at({0, 3, 12}, {0, 0, 0});
    // Back in view, the effect plays out and the emitter leaves within the limit.
    EXPECT_LE(level.frames_until_gone(emitter.get(), 200), 200);
}

}  // namespace
