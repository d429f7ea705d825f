// Emitters and one-shot effects in a level rig with a kit-made bank: a one-shot emitter runs
// while in view and leaves once its effect has played out, waiting frozen while out of view; a
// one-shot effect is shown at once and leaves its owner when done.

#include <gtest/gtest.h>

#include <memory>

#include "Gx/Context/ThreadContext.h"
#include "d3d11/recording.h"
#include "data_folder.h"
#include "entities/emitter/emitter.h"
#include "entities/emitter/one_shot_effect.h"
#include "level_rig.h"
#include "particle/ParticleBankWriter.h"
#include "texture/TextureWriter.h"

namespace {

namespace kit = tools::particle;
using vec3 = Ostrel::Matrix<1, 3, float>;

// "burst": sparks of half a second for one second.
void write_banks(const testsupport::DataFolder& data)
{
    const std::vector<std::uint8_t> white(4 * 4 * 4, 255);
    data.Write("spark.texture", tools::WriteTexture(white.data(), 4, 4, tools::TextureFormat::Rgba8));
    kit::ParticleBank bank;
    kit::QuadRenderer renderer;
    renderer.name = "quads";
    renderer.texture = "fx/spark.tex";
    bank.renderers.push_back(renderer);
    kit::ParticleDefinition spark{"spark", 0, {}, {}};
    spark.header.capacity = 10;
    bank.particles.push_back(spark);
    kit::FanEmitter fan;
    fan.duration = 1.0f;
    fan.rate = {30, 0};
    fan.life = {0.5f, 0};
    bank.effects.push_back({"burst", 0, fan});
    data.Write("fx_Global.pfb", kit::WriteParticleBank(bank));
    data.Write("fx_enemy.pfb", kit::WriteParticleBank({}));
}

class Emitter : public testing::Test {
protected:
    void SetUp() override
    {
        platform::d3d11::InstallBackend(recorder);
        context = Ostrel::Gx::ThreadContext::MakeRef();
        write_banks(data);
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

TEST_F(Emitter, AOneShotEffectIsShownAndLeavesItsOwnerWhenDone)
{
    Ostrel::Xfm<3, float> place;
    place.Identity().t = {0, 0.3f, 0};
    const auto effect =
        tal::make_particle_emitter_effect(rig->particles, "burst", place, rig->entity_processes, rig->visibles);
    rig->owner.add(effect);
    EXPECT_TRUE(effect->effect().shown());
    EXPECT_EQ(effect->effect().visible().Space(), rig->visibles.Get());
    EXPECT_EQ(effect->effect().transform().t, (vec3{0, 0.3f, 0}));
    const int frames = frames_until_gone(effect.get(), 200);
    EXPECT_GT(frames, 60);
    EXPECT_LE(frames, 200);

    const auto unknown = tal::make_particle_emitter_effect(rig->particles, "No_Such_Effect", place,
                                                           rig->entity_processes, rig->visibles);
    rig->owner.add(unknown);
    EXPECT_EQ(frames_until_gone(unknown.get(), 5), 1);
}

}  // namespace
