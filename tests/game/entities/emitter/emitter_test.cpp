// Emitters in a level rig with a kit-made bank: a one-shot emitter runs while in view and leaves
// once its effect has played out, waiting frozen while out of view.

#include <gtest/gtest.h>

#include <memory>

#include "Gx/Context/ThreadContext.h"
#include "d3d11/recording.h"
#include "data_folder.h"
#include "entities/emitter/emitter.h"
#include "level_rig.h"
#include "spark_banks.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

class Emitter : public testing::Test {
protected:
    void SetUp() override
    {
        platform::d3d11::InstallBackend(recorder);
        context = Ostrel::Gx::ThreadContext::MakeRef();
        write_spark_banks(data, "burst", 1.0f);
        rig = std::make_unique<level_rig>();
        rig->particles->load_banks();
        rig->look_at({0, 3, 12}, {0, 0, 0});
    }
    void TearDown() override
    {
        rig.reset();
        context.reset();
        platform::d3d11::InstallBackend(nullptr);
    }

    // Frames stepped until the owner no longer keeps the entity; limit + 1 when it still does.
    int frames_until_gone(const tal::mortal* entity, int limit)
    {
        for (int frame = 1; frame <= limit; ++frame) {
            rig->step();
            if (!rig->owner.keeps(entity))
                return frame;
        }
        return limit + 1;
    }

    testsupport::DataFolder data{"emitter_test"};
    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> context;
    std::unique_ptr<level_rig> rig;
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

    const int frames = frames_until_gone(emitter.get(), 200);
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
    rig->look_at({0, 3, 300}, {0, 3, 600});
    EXPECT_EQ(frames_until_gone(emitter.get(), 300), 301);
    EXPECT_EQ(rig->visibles->VisibleCount(), 0u);
    rig->look_at({0, 3, 12}, {0, 0, 0});
    EXPECT_LE(frames_until_gone(emitter.get(), 200), 200);
}

}  // namespace
