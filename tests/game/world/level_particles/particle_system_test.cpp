// The level's particle banks by scene name, and effects made for a name no loaded bank defines.

#include "world/level_particles/particle_system.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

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
    Ostrel::Xfm<3, float> place;
    place.Identity().t = {1, 2, 3};
    emitter->set_shown(true);
    emitter->set_transform(place);
    emitter->step();
    emitter->draw();
    EXPECT_TRUE(emitter->is_done());
    EXPECT_EQ(emitter->transform().t.y, 2.0f);
}

TEST(LevelParticleEffects, AOneShotIsShownUntilItAsksItsOwnerToRemoveIt)
{
    const boost::shared_ptr<tal::particle_system> system = tal::make_particle_system();
    boost::shared_ptr<tal::particle_effect_once> once;
    int deaths = 0;
    Ostrel::Xfm<3, float> place;
    once = tal::make_particle_emitter_effect(system, "No_Such_Effect", place.Identity(), [&] {
        ++deaths;
        once.reset();
    });
    const boost::shared_ptr<tal::particle_emitter> emitter = once->emitter();
    EXPECT_TRUE(emitter->shown());
    once->process();
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(once);
    EXPECT_FALSE(emitter->shown()) << "a removed one-shot leaves its visible space";
}

}  // namespace
