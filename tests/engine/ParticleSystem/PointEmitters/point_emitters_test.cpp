// Burst, fan and ray emitters made by the factory from kit-written definitions: how many particles
// an update emits and in which batches, their directions and lives, the burst's single shot, the
// definitions written back, and the kinds the factory refuses.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ParticleSystem/Factory/qpEmitterFactory.h"
#include "ParticleSystem/PointEmitters/PointEmission.h"
#include "ParticleSystem/PointEmitters/qpParticleEmitterFan.h"
#include "Win/Hash/Random.h"
#include "particle/ParticleBankWriter.h"
#include "support/error_text.h"

namespace {

using namespace Ostrel;
namespace kit = tools::particle;
using Vec3 = qpParticleManager::Vec3;
using testsupport::ErrorOf;

// One update at 60 a second, so a rate divided by 60 is the amount of one tick: 30 gives half a
// particle, 60 gives one, 600 gives ten and 6000 gives a hundred.
constexpr float kFrame = 1.0f / 60;

// Emitters come from definition bytes and spawn into the shared pool. Tick spawns, while the
// pool's own Update ages particles and removes the dead, so a test that only ticks sees every
// particle still live. The emitters are locals of the test bodies and are gone before the pool
// they point to.
class PointEmitters : public testing::Test {
protected:
    void SetUp() override
    {
        // A fixed random state gives the same jitter and directions on each run, whatever tests
        // ran before.
        SetRandomState(1);
        ParticleHeaderFields header{};
        header.capacity = 2000;
        header.stepLimitDivisor = 1;
        header.stepLimitNumerator = 1e6f;
        pool.Init(header);
    }

    std::unique_ptr<qpParticleEmitterBase> Make(const kit::Emitter& emitter)
    {
        // The buffers stay in the fixture, so the pointer handed to the factory holds for the
        // whole test. A later push_back may move the inner vectors, but their heap storage stays
        // where it is.
        definitions.push_back(kit::WriteEmitterDefinition(emitter));
        return CreateEmitterFromDefinition(definitions.back().data(), &pool);
    }

    // Live particles spawned by the next tick.
    int TickCount(qpParticleEmitterBase& emitter)
    {
        // The difference equals the spawned count only while the pool has room; a full pool would
        // hide what the emitter asked for.
        const int before = pool.LiveCount();
        emitter.Tick(kFrame);
        return pool.LiveCount() - before;
    }

    qpParticleManager pool;
    std::vector<std::vector<std::uint8_t>> definitions;
};

TEST_F(PointEmitters, FanCarriesTheFractionOfAParticleBetweenUpdates)
{
    kit::FanEmitter fan;
    // Half a particle per update: six updates make three particles. Without a carried fraction
    // each update would give the same count.
    fan.rate = {30, 0};
    auto emitter = Make(fan);
    std::vector<int> counts;
    for (int frame = 0; frame < 6; ++frame)
        counts.push_back(TickCount(*emitter));
    EXPECT_EQ(counts, (std::vector<int>{1, 0, 1, 0, 1, 0}));
}

TEST_F(PointEmitters, FanBatchesOfOneParticleLeaveANegativeRemainder)
{
    kit::FanEmitter fan;
    fan.batches = 0;
    // An amount of 3.7 for one update. The speed and spread below are both needed: with either at
    // zero, batches could not be told apart by velocity.
    fan.rate = {3.7f * 60, 0};
    fan.speed = {100, 0};
    fan.spread = 3;
    auto emitter = Make(fan);
    emitter->Tick(kFrame);
    ASSERT_EQ(pool.LiveCount(), 4);
    // Batches 2, 1, 1: each batch has a direction of its own, shared by its particles.
    EXPECT_TRUE(pool.VelocityAt(0) == pool.VelocityAt(1));
    EXPECT_FALSE(pool.VelocityAt(1) == pool.VelocityAt(2));
    EXPECT_FALSE(pool.VelocityAt(2) == pool.VelocityAt(3));
    // Four spawned for 3.7 leaves 3.7 - 4 = -0.3. The cast holds because a kit fan definition
    // makes this emitter class.
    EXPECT_NEAR(static_cast<qpParticleEmitterFan&>(*emitter).Remainder(), -0.3f, 1e-4f);
}

// Rates a bank can give that are far past what a count holds, or no number at all: the batches
// are cut to their limits and nothing is converted out of range.
TEST(EmitBatchesTest, AmountsPastTheLimitsAreCut)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        // The amount and batch count go in; the counts handed to the callback and the final
        // remainder come out. With 0 batches the particles go one by one, so 2500.25 gives 2500
        // calls and keeps 0.25, while 1e30 stops at the limit and drops the rest. The single batch
        // stops at 1000 but keeps its excess.
        float amount;
        std::uint32_t batches;
        std::vector<int> spawned;
        float remainder;
    } cases[] = {
        {1.22979e27f, 1, {1000}, 1.22979e27f - 1000},
        {inf, 1, {1000}, inf},
        {-1e30f, 1, {}, 0},
        {nan, 1, {}, nan},
        {nan, 0, {}, nan},
        {2500.25f, 0, std::vector<int>(2500, 1), 0.25f},
        {1e30f, 0, std::vector<int>(kMaxSingleBatches, 1), 0},
        {inf, 0, std::vector<int>(kMaxSingleBatches, 1), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " in " << c.batches);
        // Passed by reference and updated by the call, so it starts from zero again for each case.
        float remainder = 0;
        std::vector<int> spawned;
        EmitBatches(c.amount, c.batches, remainder, [&](int count) { spawned.push_back(count); });
        EXPECT_EQ(spawned, c.spawned);
        // NaN is not equal to itself, so it needs its own check. Infinity does equal itself and
        // passes through the ordinary comparison.
        if (std::isnan(c.remainder))
            EXPECT_TRUE(std::isnan(remainder)) << remainder;
        else
            EXPECT_FLOAT_EQ(remainder, c.remainder);
    }
}

TEST_F(PointEmitters, BurstSpawnsItsBatchesOnceUntilRestarted)
{
    kit::BurstEmitter burst;
    burst.count = 100;
    burst.batches = 4;
    burst.speed = {50, 0};
    burst.spread = 3;
    auto emitter = Make(burst);
    EXPECT_EQ(TickCount(*emitter), 100);
    // The first particle opens a run and each change of velocity opens another: changes at 25, 50
    // and 75 give 4.
    int runs = 1;
    for (int i = 1; i < 100; ++i)
        runs += !(pool.VelocityAt(i) == pool.VelocityAt(i - 1));
    EXPECT_EQ(runs, 4) << "four batches of 25, each along its own direction";
    EXPECT_TRUE(pool.VelocityAt(24) == pool.VelocityAt(0));
    for (int frame = 0; frame < 10; ++frame)
        EXPECT_EQ(TickCount(*emitter), 0);
    // Activating again rearms the spent burst, and the next tick gives the full 100. The pool's
    // 2000 places hold both shots.
    emitter->Activate(true);
    EXPECT_EQ(TickCount(*emitter), 100);
}

// A damaged bank can give a burst billions of batches, each drawing its direction: like every
// emitter's update, the burst makes no more than the single batches' limit, and so it ends.
TEST_F(PointEmitters, ABurstMakesNoMoreBatchesThanOneUpdateMay)
{
    // The random state after a tick tells how many numbers were drawn: from the same start, one
    // extra batch direction would leave another state.
    const auto random_state_after = [&](std::uint32_t batches, std::uint32_t count) {
        kit::BurstEmitter burst;
        burst.batches = batches;
        burst.count = count;
        burst.spread = 3;
        auto emitter = Make(burst);
        // Set after the emitter is made, so that only the tick's own draws count.
        SetRandomState(1);
        emitter->Tick(kFrame);
        return GetRandomState();
    };
    // The pool full first, so that every burst below spawns nothing and draws alike.
    random_state_after(2, 2000);
    ASSERT_EQ(pool.LiveCount(), pool.Capacity());
    const std::uint32_t limit = kMaxSingleBatches;
    // A count of 0 with many batches makes empty batches, which still draw a direction; 0 batches
    // with a count makes batches of one.
    const std::uint32_t empty = random_state_after(limit, 0), ones = random_state_after(0, limit);
    EXPECT_EQ(random_state_after(limit + 1, 0), empty) << "empty batches";
    EXPECT_EQ(random_state_after(0, limit + 1), ones) << "batches of one";
}

TEST_F(PointEmitters, BurstStartsAtItsScaledOffsetAndMovesForOneStep)
{
    kit::BurstEmitter burst;
    burst.count = 1;
    burst.position = {1, 2, 3};
    burst.spread = 0;
    burst.speed = {60, 0};
    auto emitter = Make(burst);
    emitter->SetScale({2, 2, 2});
    emitter->SetPosition({10, 0, 0});
    emitter->Tick(kFrame);
    ASSERT_EQ(pool.LiveCount(), 1);
    // The offset is scaled before the position is added: (1, 2, 3) x 2 + (10, 0, 0) = (12, 4, 6).
    // These small whole numbers are exact in a float, so plain equality works.
    EXPECT_TRUE(emitter->Committed().position == (Vec3{12, 4, 6}));
    // Along y, scaled by the basis: 120 units/s.
    EXPECT_FLOAT_EQ(pool.VelocityAt(0).y, 120);
    // The particle has already moved for the full step, 120 / 60 = 2 past its start at y 4, while
    // the spawn record keeps the unmoved birth position.
    EXPECT_FLOAT_EQ(pool.PositionAt(0).y, 4 + 2);
    EXPECT_FLOAT_EQ(pool.SpawnRecordOf(pool.IdAt(0)).birthPosition.y, 4);
}

TEST_F(PointEmitters, NoSpreadAndNoRotationFollowTheEmittersYAxis)
{
    kit::FanEmitter fan;
    fan.spread = 0;
    fan.rotationOrder = 2;
    // Under rotation order 2 this angle of 1 leaves no trace in the velocities expected below.
    fan.firstAngle = {1, 1};
    fan.speed = {10, 0};
    fan.rate = {600, 0};
    auto emitter = Make(fan);
    Xfm<3, float> turned;
    turned.Identity();
    // A quarter turn about z: the emitter's y axis points along -x.
    turned.basis.m[0][0] = 0, turned.basis.m[0][1] = 1;
    // Row 0 is where x goes, (0, 1, 0), and row 1 where y goes, (-1, 0, 0). Identity has filled
    // the entries not set here.
    turned.basis.m[1][0] = -1, turned.basis.m[1][1] = 0;
    emitter->SetTransform(turned);
    emitter->Tick(kFrame);
    ASSERT_EQ(pool.LiveCount(), 10);
    for (int i = 0; i < pool.LiveCount(); ++i) {
        EXPECT_NEAR(pool.VelocityAt(i).x, -10, 1e-4f);
        EXPECT_NEAR(pool.VelocityAt(i).y, 0, 1e-4f);
    }
}

TEST_F(PointEmitters, ALifetimeOfZeroIsUnlimitedForBurstsAndFansAndOneBelowZeroForRaysToo)
{
    kit::BurstEmitter burst;
    burst.count = 1;
    // The first number is the base life, the second its jitter. A base of 0 gives exactly -1, the
    // unlimited life, so the jitter of 5 is not applied.
    burst.life = {0, 5};
    kit::FanEmitter fan;
    fan.rate = {60, 0};
    fan.life = {0, 5};
    kit::RayEmitter ray;
    ray.rate = {60, 0};
    ray.life = {0, 0};
    kit::RayEmitter rayBelowZero = ray;
    // If the jitter of 2 were added, the result would hardly be exactly -1: the base is what gets
    // tested.
    rayBelowZero.life = {-0.5f, 2};
    struct Case {
        kit::Emitter emitter;
        float life;
    };
    for (const Case& c : {Case{burst, -1}, Case{fan, -1}, Case{ray, 0}, Case{rayBelowZero, -1}}) {
        // A fresh pool for each case, so that index 0 is this emitter's particle.
        pool.Init({.capacity = 10, .stepLimitDivisor = 1, .stepLimitNumerator = 100});
        auto emitter = Make(c.emitter);
        emitter->Tick(kFrame);
        ASSERT_EQ(pool.LiveCount(), 1) << "kind " << emitter->KindCode();
        EXPECT_EQ(pool.LifeAt(0), c.life) << "kind " << emitter->KindCode();
    }
}

TEST_F(PointEmitters, ALifeTheJitterTakesToZeroOrBelowEndsAtTheNextUpdate)
{
    kit::BurstEmitter burst;
    // The jitter is far wider than the base: a draw of -4 would give -3.5. Such a life must end
    // the particle and not be taken for the negative mark of an unlimited one.
    burst.life = {0.5f, 10};
    kit::FanEmitter fan;
    fan.rate = {6000, 0};
    fan.life = {0.5f, 10};
    kit::RayEmitter ray;
    ray.rate = {6000, 0};
    ray.life = {0.5f, 10};
    for (const kit::Emitter& definition : {kit::Emitter{burst}, kit::Emitter{fan}, kit::Emitter{ray}}) {
        pool.Init({.capacity = 200, .stepLimitDivisor = 1, .stepLimitNumerator = 100});
        auto emitter = Make(definition);
        emitter->Tick(kFrame);
        // Lives at or below zero are still spawned and counted here; the pool's Update is what
        // removes them.
        ASSERT_EQ(pool.LiveCount(), 100) << "kind " << emitter->KindCode();
        pool.Update(kFrame);
        // Without a survivor the loop below would check nothing.
        EXPECT_GT(pool.LiveCount(), 0) << "kind " << emitter->KindCode();
        for (int i = 0; i < pool.LiveCount(); ++i)
            ASSERT_GT(pool.LifeAt(i), 0) << "kind " << emitter->KindCode();
    }
}

TEST_F(PointEmitters, RayLeavesTheOriginAlongItsTurnedDirection)
{
    kit::RayEmitter ray;
    ray.rate = {60, 0};
    ray.speed = {10, 0};
    ray.direction = {1, 0};
    ray.angles = {0, 1.5707964f};  // order 0: about y by the second angle, x turns into -z
    auto emitter = Make(ray);
    emitter->SetPosition({5, 0, 0});
    emitter->Tick(kFrame);
    ASSERT_EQ(pool.LiveCount(), 1);
    // The quarter turn takes the local x direction to -z, so the speed of 10 shows up as z = -10.
    EXPECT_NEAR(pool.VelocityAt(0).z, -10, 1e-4f);
    EXPECT_NEAR(pool.SpawnRecordOf(pool.IdAt(0)).birthPosition.x, 5, 1e-6f);
    // The particle was born at x 5, yet the committed position stays zero, unlike the burst's,
    // which takes its placement at the tick.
    EXPECT_TRUE(emitter->Committed().position == (Vec3{0, 0, 0})) << "a ray does not commit its placement";
}

TEST_F(PointEmitters, DefinitionsAreWrittenBackAsRead)
{
    kit::BurstEmitter burst;
    burst.subEffect = 3;
    burst.options = {1, 2, 3, 1};
    burst.position = {1, 2, 3};
    burst.firstAngle = {0.5f, 0.1f};
    kit::FanEmitter fan;
    fan.duration = 2.5f;
    fan.positionJitter = {1, 2, 3};
    fan.rotationOrder = 1;
    kit::RayEmitter ray;
    ray.duration = 4;
    ray.angles = {0.25f, 0};
    for (const kit::Emitter& source : {kit::Emitter{burst}, kit::Emitter{fan}, kit::Emitter{ray}}) {
        auto emitter = Make(source);
        // WriteDefinition gets a bare pointer, so the buffer must have the full definition size
        // beforehand.
        std::vector<std::uint8_t> written(emitter->DefinitionSize());
        emitter->WriteDefinition(written.data());
        // Make has just stored the source bytes at the back. The vector comparison covers the
        // length as well as each byte.
        EXPECT_EQ(written, definitions.back()) << "kind " << emitter->KindCode();
    }
}

TEST_F(PointEmitters, FactoryMakesEveryKindAndRefusesUnknownCodes)
{
    for (std::uint32_t kind = 0; kind < 6; ++kind)
        EXPECT_EQ(CreateEmitter(kind, &pool)->KindCode(), kind);
    // Codes 0 to 5 are made above, so 6 is the first one out of range, and the message must name
    // it.
    EXPECT_EQ(ErrorOf([&] { CreateEmitter(6, &pool); }), "Particle emitter kind 6 is not a known kind");
}

}  // namespace
