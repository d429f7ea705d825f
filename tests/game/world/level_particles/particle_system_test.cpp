// The level's particle banks by scene name, effects made for a name no loaded bank defines, and
// one-shot effects in a level's spaces with a kit-made bank.

#include "world/level_particles/particle_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Gx/Context/ThreadContext.h"
#include "d3d11/recording.h"
#include "data_folder.h"
#include "level_owner.h"
#include "particle/ParticleBankWriter.h"
#include "texture/TextureWriter.h"

namespace {

namespace kit = tools::particle;
using Ostrel::Reference;

std::vector<std::string> strings(const std::vector<const char*>& names)
{
    return {names.begin(), names.end()};
}

TEST(LevelParticleBanks, EveryLevelHasTheGlobalBanksAndItsScenesOwnInTableOrder)
{
    EXPECT_EQ(strings(tal::global_particle_banks()), (std::vector<std::string>{"fx_Global.pfb", "fx_enemy.pfb"}));
    const struct {
        const char* scene;
        std::vector<std::string> banks;
    } cases[] = {
        {"Level_Area_91_Boss.lvl.scene", {"fx_Boss_Giant_Robot.pfb", "Fx_Area_91.pfb"}},
        {"Level_Mall_01.lvl.scene", {"fx_mall.pfb", "fx_vexco_test.pfb"}},
        {"Level_HoppelHouse_02.lvl.scene", {"Fx_mall.pfb", "Fx_Cheese_Mines.pfb"}},
        {"Level_Graveyard_Boss.lvl.scene", {"fx_graveyard.pfb"}},
        {"level_mall_01.lvl.scene", {}},
        {"Level_Mall_01.lvl", {}},
        {"demo.lvl.scene", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strings(tal::level_particle_banks(c.scene)), c.banks) << c.scene;
}

TEST(LevelParticleEffects, AnEffectNoBankDefinesDoesNothingAndIsFinishedAtOnce)
{
    const boost::shared_ptr<tal::particle_system> system = tal::make_particle_system();
    const boost::shared_ptr<tal::particle_emitter> emitter = tal::make_particle_emitter(system, "No_Such_Effect");
    EXPECT_EQ(emitter->visible().Space(), nullptr) << "an emitter starts in no visible space";
    Ostrel::Xfm<3, float> place;
    place.Identity().t = {1, 2, 3};
    emitter->set_transform(place);
    emitter->step();
    EXPECT_TRUE(emitter->is_done());
    EXPECT_EQ(emitter->transform().t.y, 2.0f);
}

// "Puff" runs for a tenth of a second.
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
    fan.duration = 0.1f;
    fan.rate = {60, 0};
    fan.life = {0.05f, 0};
    bank.effects.push_back({"Puff", 0, fan});
    data.Write("fx_Global.pfb", kit::WriteParticleBank(bank));
    data.Write("fx_enemy.pfb", kit::WriteParticleBank({}));
}

TEST(LevelParticleEffects, AOneShotRunsInTheLevelsSpacesUntilItAsksItsOwnerToRemoveIt)
{
    platform::d3d11::InstallBackend(std::make_shared<platform::d3d11::Recorder>());
    {
        const std::shared_ptr<Ostrel::Gx::ThreadContext> context = Ostrel::Gx::ThreadContext::MakeRef();
        const testsupport::DataFolder data{"particle_system_test"};
        write_banks(data);
        const boost::shared_ptr<tal::particle_system> system = tal::make_particle_system();
        system->load_banks();
        const Reference<Ostrel::ProcessSpace> processes = Ostrel::ProcessSpace::Create();
        const Reference<Ostrel::VisibleSpace3> visibles = Ostrel::VisibleSpace3::Create();
        level_owner owner;
        Ostrel::Xfm<3, float> place;
        place.Identity().t = {4, 0, 0};

        const tal::mortal* once = nullptr;
        {
            const boost::shared_ptr<tal::mortal> made =
                tal::make_particle_emitter_effect(system, "Puff", place, processes, visibles);
            owner.add(made);
            once = made.get();
        }
        ASSERT_EQ(visibles->VisibleCount(), 1u);
        EXPECT_EQ(visibles->First()->GetTransform().t.x, 4.0f);
        EXPECT_EQ(processes->ProcessCount(), 1u);

        int frames = 0;
        while (owner.keeps(once) && frames < 60) {
            owner.start_frame();
            processes->Update();
            system->update();
            ++frames;
        }
        EXPECT_GT(frames, 3) << "it lives while its effect runs";
        EXPECT_LT(frames, 60) << "and asks to go in the frame it has finished";
        EXPECT_EQ(visibles->VisibleCount(), 1u) << "the owner keeps it until the next frame starts";
        owner.start_frame();
        EXPECT_EQ(visibles->VisibleCount(), 0u) << "released, it leaves the level's spaces";
        EXPECT_EQ(processes->ProcessCount(), 0u);
    }
    platform::d3d11::InstallBackend(nullptr);
}

}  // namespace
