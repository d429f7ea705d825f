// Combo emitters playing children the tests hand them: start delays, the jitter of each start,
// stopping by itself and when stopped by a parent, and the order children are drawn in.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ParticleSystem/ComboEmitter/qpParticleEmitterCombo.h"
#include "ParticleSystem/Factory/qpEmitterFactory.h"
#include "Win/Hash/Random.h"
#include "engine/ParticleSystem/DrawProbe/draw_probe.h"
#include "particle/ParticleBankWriter.h"
#include "support/error_text.h"

namespace {

using namespace Ostrel;
namespace kit = tools::particle;
using Vec3 = qpParticleManager::Vec3;
using testsupport::ErrorOf;

class ComboEmitter : public testing::Test {
protected:
    // The fixed random state makes the jitter draws repeat from run to run, and the pool has room
    // for 1000 particles.
    void SetUp() override
    {
        SetRandomState(3);
        ParticleHeaderFields header{};
        header.capacity = 1000;
        header.stepLimitDivisor = 1;
        header.stepLimitNumerator = 1e6f;
        pool.Init(header);
    }

    qpParticleEmitterCombo& MakeCombo(const kit::ComboEmitter& combo = {})
    {
        // The cast holds because the definition written is a combo's. The combo itself gets no
        // pool; only the children made by Child emit into one.
        return static_cast<qpParticleEmitterCombo&>(*Keep(combo, nullptr));
    }

    // A stopped child of the definition, as the particle system hands children over.
    std::unique_ptr<qpParticleEmitterBase> Child(const kit::Emitter& emitter)
    {
        // The bytes stay with the fixture. Growing the outer vector moves the inner ones without
        // moving their buffers, so earlier data pointers remain valid.
        definitions.push_back(kit::WriteEmitterDefinition(emitter));
        auto child = CreateEmitterFromDefinition(definitions.back().data(), &pool);
        child->Activate(false);
        return child;
    }

    static kit::FanEmitter EndlessFan()
    {
        kit::FanEmitter fan;
        fan.rate = {60, 0};
        return fan;
    }

    // The fixture owns the emitter, so the returned pointer is good until the test ends.
    qpParticleEmitterBase* Keep(const kit::Emitter& emitter, qpParticleManager* on)
    {
        definitions.push_back(kit::WriteEmitterDefinition(emitter));
        roots.push_back(CreateEmitterFromDefinition(definitions.back().data(), on));
        return roots.back().get();
    }

    // Stopped for one tick, then started and ticked: a new start with new jitter.
    static void Restart(qpParticleEmitterCombo& combo)
    {
        // Children go back in the queue during a tick that finds the combo stopped, which is why a
        // zero-length tick stands between the two Activate calls.
        combo.Activate(false);
        combo.Tick(0);
        combo.Activate(true);
        combo.Tick(0.01f);
    }

    // Declared first so that it is destroyed last: the emitters in roots that were given this pool
    // go before it does.
    qpParticleManager pool;
    std::vector<std::vector<std::uint8_t>> definitions;
    std::vector<std::unique_ptr<qpParticleEmitterBase>> roots;
};

TEST_F(ComboEmitter, ChildrenStartWhenTheCombosTimePassesTheirDelay)
{
    auto& combo = MakeCombo();
    combo.AddChild(Child(EndlessFan()), 0, 0);
    combo.AddChild(Child(EndlessFan()), 0.5f, 0);
    // Both steps are exact in binary, so two of them add up to exactly 0.5 and the second delay is
    // met without rounding.
    combo.Tick(0.25f);
    EXPECT_TRUE(combo.IsRunning(0));
    EXPECT_FALSE(combo.IsRunning(1));
    EXPECT_FALSE(combo.Child(1).IsActive());
    combo.Tick(0.25f);
    EXPECT_TRUE(combo.IsRunning(1)) << "elapsed 0.5 reaches a delay of 0.5";
    EXPECT_TRUE(combo.Child(1).IsActive());
}

TEST_F(ComboEmitter, PositionJitterTakesHundredthsOfItsRange)
{
    kit::ComboEmitter definition;
    definition.offset = {5, 0, 0};
    definition.positionJitter = {2, 0, 0};
    auto& combo = MakeCombo(definition);
    combo.AddChild(Child(EndlessFan()), 0, 0);
    float low = 1, high = -1;
    // With a range of 2 the jitter moves in steps of 0.02 from -1 to 0.98, a hundred values that
    // leave out +1. A thousand starts are enough to meet both ends.
    for (int start = 0; start < 1000; ++start) {
        Restart(combo);
        const float x = combo.PositionJitter().x;
        // The remainder is the signed distance to the nearest multiple of 0.02, so a value just
        // below a step passes as well as one just above it.
        EXPECT_NEAR(std::remainder(x, 0.02f), 0, 1e-5f) << x;
        // The child's pending transform carries the combo's fixed offset of 5 plus this start's
        // jitter.
        EXPECT_NEAR(combo.Child(0).Pending().t.x, 5 + x, 1e-5f);
        low = std::min(low, x), high = std::max(high, x);
    }
    EXPECT_FLOAT_EQ(low, -1.0f);
    EXPECT_FLOAT_EQ(high, 0.98f);
}

TEST_F(ComboEmitter, ScaleJitterLocksCopyOneAxisToAnother)
{
    struct Case {
        std::uint32_t lock;
        bool yIsX, zIsY, zIsX;
    };
    for (const Case& c : {Case{1, true, false, false}, Case{2, false, true, false}, Case{3, false, false, true},
                          Case{4, true, true, true}}) {
        kit::ComboEmitter definition;
        // Each axis has a different range, so an equal pair points to the lock rather than to two
        // like draws.
        definition.scaleJitter = {1, 2, 3};
        definition.scaleLock = c.lock;
        auto& combo = MakeCombo(definition);
        combo.Tick(0.01f);
        const Vec3 s = combo.ScaleJitter();
        EXPECT_EQ(s.y == s.x, c.yIsX) << "lock " << c.lock;
        EXPECT_EQ(s.z == s.y, c.zIsY) << "lock " << c.lock;
        EXPECT_EQ(s.z == s.x, c.zIsX) << "lock " << c.lock;
    }
}

TEST_F(ComboEmitter, FinishedChildrenStopTheComboUntilItStartsAgain)
{
    kit::BurstEmitter burst;
    burst.count = 5;
    burst.life = {0.015f, 0};
    auto& combo = MakeCombo();
    combo.AddChild(Child(burst), 0, 0);
    combo.Tick(0.01f);
    EXPECT_EQ(pool.LiveCount(), 5);
    EXPECT_TRUE(combo.IsActive());
    // Ticking the combo does not age particles; only the pool's Update does. The five therefore
    // outlast this tick, though their life is just 0.015.
    combo.Tick(0.01f);
    EXPECT_TRUE(combo.IsActive()) << "its child's particles still live";
    // A step of 0.02 exceeds the life of 0.015, so the whole burst dies and the child can count as
    // finished on the next tick.
    pool.Update(0.02f);
    ASSERT_EQ(pool.LiveCount(), 0);
    combo.Tick(0.01f);
    EXPECT_FALSE(combo.IsActive()) << "its only child has finished";
    // Stopping and re-queuing take separate ticks: the previous one made the combo inactive, this
    // one puts the child back in the queue.
    combo.Tick(0.01f);
    EXPECT_FALSE(combo.IsRunning(0)) << "re-queued";
    for (int frame = 0; frame < 3; ++frame)
        combo.Tick(0.01f);
    EXPECT_EQ(pool.LiveCount(), 0) << "stays stopped";
    combo.Activate(true);
    combo.Tick(0.01f);
    EXPECT_EQ(pool.LiveCount(), 5) << "replayed";
}

TEST_F(ComboEmitter, StoppingANestedComboStopsItsChildren)
{
    auto& outer = MakeCombo();
    std::unique_ptr<qpParticleEmitterBase> inner = Child(kit::ComboEmitter{});
    // Taken before the pointer is moved into the outer combo. The object stays where it is, so the
    // reference remains valid.
    auto& nested = static_cast<qpParticleEmitterCombo&>(*inner);
    nested.AddChild(Child(EndlessFan()), 0, 0);
    outer.AddChild(std::move(inner), 0, 0);
    outer.Tick(0.1f);
    outer.Tick(0.1f);
    ASSERT_TRUE(nested.IsRunning(0));
    ASSERT_TRUE(nested.Child(0).IsActive());
    // The stop is called on the outer combo alone and has to pass through the nested one to the
    // fan, two levels down.
    outer.StopChildren();
    EXPECT_FALSE(nested.IsActive());
    EXPECT_FALSE(nested.IsRunning(0));
    EXPECT_FALSE(nested.Child(0).IsActive());
}

TEST_F(ComboEmitter, ChildrenDrawDeepestFirstAndEqualDepthsInReversePlace)
{
    std::vector<int> drawn;
    auto& combo = MakeCombo();
    const float depths[] = {1, 2, 1, 0};
    for (int id = 0; id < 4; ++id) {
        combo.AddChild(std::make_unique<DrawProbe>(drawn, id), 0, depths[id]);
        // The same depth goes to AddChild and to the child itself, so the two cannot disagree
        // about the order.
        combo.Child(id).SetDepthOffset(depths[id]);
    }
    combo.Draw();
    // Child 1 is deepest at 2, children 0 and 2 tie at 1 and come out last-added first, and child
    // 3 at 0 ends the list.
    EXPECT_EQ(drawn, (std::vector<int>{1, 2, 0, 3}));
}

TEST_F(ComboEmitter, ANinthChildIsRefused)
{
    std::vector<int> drawn;
    auto& combo = MakeCombo();
    for (int id = 0; id < qpParticleEmitterCombo::kMaxChildren; ++id)
        combo.AddChild(std::make_unique<DrawProbe>(drawn, id), 0, 0);
    EXPECT_EQ(ErrorOf([&] { combo.AddChild(std::make_unique<DrawProbe>(drawn, 8), 0, 0); }),
              "A particle combo holds at most 8 children");
    // A probe on the stack goes through the overload that takes a plain pointer, which must keep
    // the same limit.
    DrawProbe kept(drawn, 9);
    EXPECT_EQ(ErrorOf([&] { combo.AddChild(&kept, 0, 0, false); }), "A particle combo holds at most 8 children");
    EXPECT_EQ(combo.ChildCount(), 8);
    // Eight log entries show that neither refused probe reached the draw list.
    combo.Draw();
    EXPECT_EQ(drawn.size(), 8u);
}

}  // namespace
