// The level's particle banks by scene name, effects made for a name no loaded bank defines, and
// one-shot effects in a level's spaces with a kit-made bank.

#include "world/level_particles/particle_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/world/level_rig/spark_level.h"
#include "world/level_particles/one_shot_effect.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

// Turns the pointers into strings so that comparisons look at the characters, not at the
// addresses.
std::vector<std::string> strings(const std::vector<const char*>& names)
{
    return {names.begin(), names.end()};
}

TEST(LevelParticleBanks, EveryLevelHasTheGlobalBanksAndItsScenesOwnInTableOrder)
{
    EXPECT_EQ(strings(tal::global_particle_banks()), (std::vector<std::string>{"fx_Global.pfb", "fx_enemy.pfb"}));
    // The scene name must match exactly: a lower-case first letter or a missing .scene gives an
    // empty list, as an unknown scene does. The order within a list counts too.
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

// An unknown name still gives a usable emitter: it takes a transform and keeps it, and one step
// leaves it done, so callers need no special case.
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

class OneShotEffect : public testing::Test {
protected:
    spark_level level{"one_shot_effect_test"};
    // Refers to a member of level, so level has to be declared first.
    std::unique_ptr<level_rig>& rig = level.rig;
};

TEST_F(OneShotEffect, IsInTheLevelsSpacesUntilItsEffectHasPlayedOut)
{
    Ostrel::Xfm<3, float> place;
    place.Identity().t = {0, 0.3f, 0};
    // A plain pointer, so that once the block ends the test no longer shares ownership and can't
    // delay the release checked below.
    const tal::mortal* once = nullptr;
    {
        const auto effect =
            tal::make_particle_emitter_effect(rig->particles, "burst", place, rig->entity_processes, rig->visibles);
        rig->owner.add(effect);
        once = effect.get();
        // Unlike the bare emitter, which starts in no space, the one-shot effect is in the level's
        // space as soon as it is made.
        EXPECT_EQ(effect->effect().visible().Space(), rig->visibles.Get());
        EXPECT_EQ(effect->effect().transform().t, (vec3{0, 0.3f, 0}));
    }
    ASSERT_EQ(rig->visibles->VisibleCount(), 1u);
    EXPECT_EQ(rig->visibles->First()->GetTransform().t, (vec3{0, 0.3f, 0}));
    EXPECT_EQ(rig->entity_processes->ProcessCount(), 1u);

    // The 200 bounds the wait, so an effect that never ends fails the test instead of hanging it.
    const int frames = level.frames_until_gone(once, 200);
    EXPECT_GT(frames, 60) << "it lives while its effect emits for a second";
    EXPECT_LE(frames, 200);
    // Leaving the owner and being released are separate steps: starting the next frame does the
    // second, and only then are the spaces checked for being empty.
    rig->owner.start_frame();
    EXPECT_EQ(rig->visibles->VisibleCount(), 0u) << "released, it leaves the level's spaces";
    EXPECT_EQ(rig->entity_processes->ProcessCount(), 0u);
}

// The effect is over after its first step, so it takes the same way out as one that has played,
// after 1 frame.
TEST_F(OneShotEffect, OfAnEffectNoBankDefinesLeavesInItsFirstFrame)
{
    Ostrel::Xfm<3, float> place;
    const auto unknown = tal::make_particle_emitter_effect(rig->particles, "No_Such_Effect", place.Identity(),
                                                           rig->entity_processes, rig->visibles);
    rig->owner.add(unknown);
    EXPECT_EQ(level.frames_until_gone(unknown.get(), 5), 1);
}

}  // namespace
