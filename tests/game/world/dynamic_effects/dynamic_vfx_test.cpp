// Effects on a skeleton's locator nodes, on the recording backend with a kit-made bank: the
// locator table and its 4 slots, effects attached by name and their 4 slots, following the nodes,
// freezing while scaled away, finished effects, and leaving and entering a level.

#include "world/dynamic_effects/dynamic_vfx.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Gfx/Resource/Resource.h"
#include "Gx/Context/ThreadContext.h"
#include "d3d11/recording.h"
#include "model/ResourceWriter.h"
#include "model/RigWriter.h"
#include "particle/ParticleBankWriter.h"
#include "support/data_folder.h"
#include "texture/TextureWriter.h"
#include "world/dynamic_effects/effect_locators.h"

namespace {

namespace kit = tools::particle;
using Ostrel::Reference;

// A quick puff that is over within a few frames.
constexpr const char* quick_effect = "Full_Steam_Burst";

// A duration of 0 makes an effect that runs until it is removed, with particles that live for 1.
// With a duration above 0 the particles live for just 0.05, so that the last of them does not hold
// up the end of the effect.
kit::FanEmitter Fan(float duration)
{
    kit::FanEmitter fan;
    fan.duration = duration;
    fan.rate = {60, 0};
    fan.life = {duration > 0 ? 0.05f : 1.0f, 0};
    return fan;
}

// Every effect of the locator table runs until it is removed, but the quick one.
std::vector<std::uint8_t> Bank()
{
    kit::ParticleBank bank;
    kit::QuadRenderer renderer;
    renderer.name = "quads";
    renderer.texture = "fx/spark.tex";
    bank.renderers.push_back(renderer);
    kit::ParticleDefinition particle{"dot", 0, {}, {}};
    particle.header.capacity = 64;
    bank.particles.push_back(particle);
    // Rows of the table can share an effect, as rows 18 and 19 do, so the names are gathered
    // without repeats and the bank defines each effect once.
    std::vector<std::string> names;
    for (const tal::effect_locator& row : tal::effect_locators())
        if (std::find(names.begin(), names.end(), row.effect) == names.end())
            names.push_back(row.effect);
    // Puff is for the tests that attach an effect by name rather than through a locator.
    names.push_back("Puff");
    for (const std::string& name : names)
        bank.effects.push_back({name, 0, Fan(name == quick_effect || name == "Puff" ? 0.05f : 0.0f)});
    return kit::WriteParticleBank(bank);
}

// Locators stand along x at their bone's number.
std::vector<std::uint8_t> Skeleton(const std::vector<std::string>& locators)
{
    tools::RigInput rig;
    rig.bones = {{"Root", tools::RigBone::kRoot, {0, 0, 0}}};
    // The size is read before the bone is added and the root already takes number 0, so the first
    // locator is bone 1 at x = 1 and the second is bone 2 at x = 2. Tests rely on this to tell
    // from an emitter's x which node it follows.
    for (const std::string& name : locators)
        rig.bones.push_back({name, 0, {float(rig.bones.size()), 0, 0}});
    tools::ResourceWriter writer;
    writer.AddRig("Skeleton", tools::WriteRig(rig));
    return writer.Write();
}

class DynamicEffects : public testing::Test {
protected:
    void SetUp() override
    {
        // The backend has to be in place before the context is made on it, and the texture and
        // both banks have to be written before load_banks reads them.
        platform::d3d11::InstallBackend(recorder);
        context = Ostrel::Gx::ThreadContext::MakeRef();
        const std::vector<std::uint8_t> white(4 * 4 * 4, 255);
        m_data.Write("spark.texture", tools::WriteTexture(white.data(), 4, 4, tools::TextureFormat::Rgba8));
        m_data.Write("fx_Global.pfb", Bank());
        m_data.Write("fx_enemy.pfb", Bank());
        particles = tal::make_particle_system();
        particles->load_banks();
    }
    void TearDown() override
    {
        // Goes back through SetUp in reverse: the effects let go of their emitters before the
        // particle system goes, and the context goes while its backend is still installed.
        effects.reset();
        particles.reset();
        context.reset();
        platform::d3d11::InstallBackend(nullptr);
    }

    // Each call writes its skeleton under a new number, so a test can change skeletons without
    // asking for a resource name that is already loaded.
    Reference<Ostrel::Pose> pose_of(const std::vector<std::string>& locators)
    {
        const std::string name = "skeleton" + std::to_string(++m_models) + ".model";
        m_data.Write(name, Skeleton(locators));
        return Ostrel::Pose::Create(Ostrel::Rig::Get(Ostrel::Resource::GetByName(name.c_str()), 0));
    }

    // The pose is set before entering, so the locators are known when the effects enter the level
    // and can be shown at their nodes at once.
    void enter_with(const std::vector<std::string>& locators)
    {
        effects->set_pose(pose_of(locators));
        effects->enter(process, visibles, particles);
    }

    // Effect names in slot order, with repeats kept. A slot stores its row in the locator table,
    // not a name, so the name is looked up there.
    std::vector<std::string> running() const
    {
        std::vector<std::string> names;
        for (const auto& slot : effects->table_slots())
            names.push_back(tal::effect_locators()[slot.row].effect);
        return names;
    }

    // An emitter counts as shown while its visible is in the fixture's visible space; a hidden one
    // may still be alive in its slot.
    bool seen(const tal::particle_emitter& emitter) const { return emitter.visible().Space() == visibles.Get(); }

    // One frame is the effects' update followed by the particle system's. Tests measure time in
    // these frames: 30 are enough for Puff and the steam burst to finish and be removed.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            effects->update();
            particles->update();
        }
    }

    testsupport::DataFolder m_data{"dynamic_vfx_test"};
    int m_models = 0;
    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> context;
    boost::shared_ptr<tal::particle_system> particles;
    Reference<Ostrel::ProcessSpace> process = Ostrel::ProcessSpace::Create();
    Reference<Ostrel::VisibleSpace3> visibles = Ostrel::VisibleSpace3::Create();
    boost::shared_ptr<tal::dynamic_vfx> effects = tal::make_dynamic_vfx();
};

// A slot refers to its row by index and slots are filled in row order, so moving a row changes
// which effects a skeleton with many locators gets.
TEST(EffectLocators, TwentySixRowsInTheirOrderAndTwoShareTheSteamBurst)
{
    const auto& table = tal::effect_locators();
    ASSERT_EQ(table.size(), 26u);
    const struct {
        std::size_t row;
        std::string node, effect;
    } rows[] = {
        {0, "VFX_Dizzy_Enemy", "Full_Mallcop_Dizzy_Stars"},
        {7, "VFX_Ghost_Aura", "Full_Ghost_Aura_Constant"},
        {17, "VFX_Agent_Electricity", "Full_Area91_Agent_Elect_Con"},
        {18, "VFX_Steam_Burst", "Full_Steam_Burst"},
        {19, "VFX_Vortex", "Full_Steam_Burst"},
        {25, "VFX_Shrink_Effect", "Full_Area91_Shrink_Machine_Trig"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(table[r.row].node, r.node) << r.row;
        EXPECT_EQ(table[r.row].effect, r.effect) << r.row;
    }
}

// Slots go by the order of the table, not of the bones. In the last case VFX_Shrink_Effect is the
// first bone but has the last row, 25, so it is the one of five left out, while VFX_Dizzy_Enemy,
// the last bone, has row 0 and takes the first slot. Two locators that share an effect get a slot
// each.
TEST_F(DynamicEffects, EachLocatorOfTheSkeletonRunsItsEffectAtItsNodeUpToFour)
{
    const struct {
        std::vector<std::string> locators;
        std::vector<std::string> effects;
    } cases[] = {
        {{"VFX_Ghost_Aura"}, {"Full_Ghost_Aura_Constant"}},
        {{"Hand", "Foot"}, {}},
        {{"VFX_Vortex", "VFX_Steam_Burst"}, {"Full_Steam_Burst", "Full_Steam_Burst"}},
        {{"VFX_Shrink_Effect", "VFX_Crystal_Red", "VFX_Wire_Sparks", "VFX_Skull_Aura", "VFX_Dizzy_Enemy"},
         {"Full_Mallcop_Dizzy_Stars", "Full_Wire_Explode", "Full_Skull_Aura_Constant", "Full_Gem_Sparkle_Red"}},
    };
    for (const auto& c : cases) {
        // Table slots outlive a change of pose, so each case needs a new object or it would start
        // with the slots of the case before.
        effects = tal::make_dynamic_vfx();
        enter_with(c.locators);
        EXPECT_EQ(running(), c.effects) << testing::PrintToString(c.locators);
        // No update has run yet, so the position must come from entering. With VFX_Dizzy_Enemy as
        // the fifth locator, its node is 5 and so is its x.
        for (const auto& slot : effects->table_slots()) {
            EXPECT_TRUE(seen(*slot.emitter));
            EXPECT_EQ(slot.emitter->transform().t.x, float(slot.node)) << "placed at its node from enter on";
        }
    }
}

TEST_F(DynamicEffects, EffectsFollowTheEntityAndFreezeWhileItIsScaledAway)
{
    enter_with({"VFX_Ghost_Aura", "VFX_Steam_Burst"});
    Ostrel::Xfm<3, float> place;
    place.Identity().t = {0, 5, 0};
    effects->set_transform(place);
    frames(1);
    const auto& aura = *effects->table_slots()[0].emitter;
    EXPECT_EQ(aura.transform().t.y, 5.0f);

    // The scale drops to a hundredth and the place moves to y = 9 in the same step, so an effect
    // that still followed would show it by leaving y = 5.
    place.basis = Ostrel::Matrix<3, 3, float>::Divide(place.basis, 100.0f);
    place.t = {0, 9, 0};
    effects->set_transform(place);
    frames(30);
    EXPECT_EQ(aura.transform().t.y, 5.0f) << "a scaled-away entity's effects stay where they were";
    EXPECT_EQ(running(), (std::vector<std::string>{"Full_Ghost_Aura_Constant", quick_effect}))
        << "and do not advance, so the quick one has not finished";

    // Only the scale is restored. The aura catches up with the y = 9 set earlier, and the same 30
    // frames that changed nothing before now let the quick effect run out.
    place.basis.Identity();
    effects->set_transform(place);
    frames(30);
    EXPECT_EQ(aura.transform().t.y, 9.0f);
    EXPECT_EQ(running(), std::vector<std::string>{"Full_Ghost_Aura_Constant"}) << "a finished effect is removed";
    effects->set_pose(pose_of({"VFX_Ghost_Aura", "VFX_Steam_Burst"}));
    EXPECT_EQ(running(), (std::vector<std::string>{"Full_Ghost_Aura_Constant", quick_effect}))
        << "and comes back with the next skeleton";
}

TEST_F(DynamicEffects, AttachedEffectsTakeFourSlotsAndEndWithThePose)
{
    effects->attach("Hand", "Puff", "Event");
    EXPECT_TRUE(effects->attached_slots().empty()) << "nothing outside a level";
    enter_with({"Hand"});
    effects->attach("Foot", "Puff", "Event");
    EXPECT_TRUE(effects->attached_slots().empty()) << "nothing for a node the skeleton lacks";
    // Five requests for four slots: the puff takes the first, three auras take the others and the
    // fifth request is dropped without pushing out an older effect.
    for (int i = 0; i < 5; ++i)
        effects->attach("Hand", i == 0 ? "Puff" : "Full_Ghost_Aura_Constant", "Event");
    ASSERT_EQ(effects->attached_slots().size(), tal::dynamic_vfx::max_attached_slots);
    // A shared pointer of the test's own, so that the emitter can still be examined after its slot
    // is gone.
    const boost::shared_ptr<tal::particle_emitter> puff = effects->attached_slots()[0].emitter;
    EXPECT_TRUE(seen(*puff));
    frames(30);
    EXPECT_EQ(effects->attached_slots().size(), 3u) << "the finished puff is removed";
    EXPECT_FALSE(seen(*puff));
    // The auras have moved up, so slot 0 now holds one of them, still at Hand, which is bone 1.
    EXPECT_EQ(effects->attached_slots()[0].emitter->transform().t.x, 1.0f);

    // The new skeleton has a Hand too, yet the attached effects are not carried over to it as
    // table effects are.
    effects->set_pose(pose_of({"Hand"}));
    EXPECT_TRUE(effects->attached_slots().empty()) << "a new pose ends attached effects that still run";
}

TEST_F(DynamicEffects, LeavingHidesTheTableEffectsAndEndsAttachedOnes)
{
    enter_with({"VFX_Ghost_Aura", "Hand"});
    effects->attach("Hand", "Full_Skull_Aura_Constant", "Event");
    const boost::shared_ptr<tal::particle_emitter> aura = effects->table_slots()[0].emitter;
    // Leaving treats the two kinds differently: a table effect keeps its slot and emitter and is
    // just taken out of the visible space, while an attached one loses its slot.
    effects->leave();
    EXPECT_FALSE(seen(*aura));
    EXPECT_EQ(effects->table_slots().size(), 1u) << "table effects stay alive";
    EXPECT_TRUE(effects->attached_slots().empty());
    // Updating outside a level must be harmless and must not drop the table slot, which is needed
    // when entering again.
    frames(3);
    effects->attach("Hand", "Puff", "Event");
    EXPECT_TRUE(effects->attached_slots().empty());

    effects->enter(process, visibles, particles);
    EXPECT_EQ(effects->table_slots()[0].emitter, aura) << "entering again shows the same effect";
    EXPECT_TRUE(seen(*aura));

    effects->set_pose(pose_of({"Hand"}));
    ASSERT_EQ(effects->table_slots().size(), 1u);
    EXPECT_EQ(effects->table_slots()[0].node, -1) << "a skeleton without the locator keeps the slot";
    EXPECT_FALSE(seen(*aura));
    // The locator was bone 1 at first and is bone 2 here, so the kept slot has to look its node up
    // again while its emitter stays the same.
    effects->set_pose(pose_of({"Hand", "VFX_Ghost_Aura"}));
    EXPECT_EQ(effects->table_slots()[0].emitter, aura);
    EXPECT_EQ(effects->table_slots()[0].node, 2);
    EXPECT_TRUE(seen(*aura));
}

}  // namespace
