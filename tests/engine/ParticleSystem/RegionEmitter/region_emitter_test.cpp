// Region emitters made by the factory from kit-written definitions: how many particles an update
// emits and in which batches, emission bursts, the shapes they sample, the region offset and
// base velocity under the emitter's placement, and the definition written back.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ParticleSystem/Factory/qpEmitterFactory.h"
#include "ParticleSystem/RegionEmitter/qpParticleEmitterRegion.h"
#include "Win/Hash/Random.h"
#include "Win/Math/Quaternion.h"
#include "particle/ParticleBankWriter.h"

namespace {

using namespace Ostrel;
namespace kit = tools::particle;
using Vec3 = qpParticleManager::Vec3;

// At a rate of r per second an update of this length owes r / 60 particles: 60 gives 1, 600 gives
// 10 and 6000 gives 100.
constexpr float kFrame = 1.0f / 60;

// Nothing moves, no jitter, one batch, unlimited life: each test sets what it looks at.
kit::RegionEmitter Still()
{
    kit::RegionEmitter region;
    for (int i = 0; i < 5; ++i)
        region.properties[i] = kit::VectorConstant({0, 0, 0});
    region.properties[5] = kit::ScalarConstant(0);
    region.properties[6] = kit::ScalarConstant(0);
    // With no shape set, particles come from the emitter's point alone; the shape tests replace
    // this entry.
    region.properties[7] = kit::None();
    // The emission rate per second. Left at 0, whatever a test counts comes from its modules.
    region.properties[8] = kit::ScalarConstant(0);
    for (int i = 9; i < 12; ++i)
        region.properties[i] = kit::ScalarConstant(0);
    return region;
}

class RegionEmitter : public testing::Test {
protected:
    void SetUp() override
    {
        // A fixed seed makes jitter and shape samples repeat from run to run, so the statistical
        // tolerances below cannot fail at random.
        SetRandomState(7);
        ParticleHeaderFields header{};
        // Must exceed the largest sample taken from this fixture, the 4000 particles of the
        // ellipsoid test.
        header.capacity = 5000;
        header.stepLimitDivisor = 1;
        header.stepLimitNumerator = 1e6f;
        pool.Init(header);
    }

    qpParticleEmitterRegion& Make(const kit::RegionEmitter& region)
    {
        // The bytes stay in the fixture, so the address handed to the factory holds for the whole
        // test: when the outer vector grows, its inner vectors are moved and keep their buffers.
        definitions.push_back(kit::WriteEmitterDefinition(region));
        emitters.push_back(CreateEmitterFromDefinition(definitions.back().data(), &pool));
        // The cast is unchecked and relies on the factory making a region emitter from a region
        // definition.
        return static_cast<qpParticleEmitterRegion&>(*emitters.back());
    }

    // Counts by the difference in live particles. That equals the number emitted because ageing
    // belongs to the pool's own Update, which a test calls separately.
    int TickCount(qpParticleEmitterBase& emitter, float dt = kFrame)
    {
        const int before = pool.LiveCount();
        emitter.Tick(dt);
        return pool.LiveCount() - before;
    }

    // Takes a place in the live list, not a particle id; the id found there leads to the spawn
    // record.
    Vec3 Birth(int position) const { return pool.SpawnRecordOf(pool.IdAt(position)).birthPosition; }

    // Declared first so that it is destroyed last: the emitters below are given its address.
    qpParticleManager pool;
    std::vector<std::vector<std::uint8_t>> definitions;
    std::vector<std::unique_ptr<qpParticleEmitterBase>> emitters;
};

TEST_F(RegionEmitter, RateSpawnsWholeParticlesPerUpdate)
{
    kit::RegionEmitter region = Still();
    region.properties[8] = kit::ScalarConstant(60);
    auto& emitter = Make(region);
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(TickCount(emitter), 1) << "frame " << frame;
}

TEST_F(RegionEmitter, BatchesOfOneCarryTheFractionFirst)
{
    kit::RegionEmitter region = Still();
    // A value of 0 asks for one batch per particle instead of a fixed number of batches.
    region.batches = 0;
    // Jitter on the position, wide enough that two batches cannot plausibly share a point. Without
    // it equal birth positions would prove nothing.
    region.properties[1] = kit::VectorConstant({100, 100, 100});
    region.properties[8] = kit::ScalarConstant(2.6f);
    auto& emitter = Make(region);
    // 2.6 particles are due and 3 come out, so the emitter is 0.4 ahead and the remainder reads
    // -0.4.
    ASSERT_EQ(TickCount(emitter, 1.0f), 3);
    // Batches of 2 and 1, each from a point of its own.
    EXPECT_TRUE(Birth(0) == Birth(1));
    EXPECT_FALSE(Birth(1) == Birth(2));
    EXPECT_NEAR(emitter.Remainder(), -0.4f, 1e-5f);
}

TEST_F(RegionEmitter, EmissionBurstAddsOnTheFirstUpdateAfterAStartOnly)
{
    kit::RegionEmitter region = Still();
    region.batches = 2;
    region.modules.push_back(kit::EmissionBurst(kit::ScalarConstant(50)));
    auto& emitter = Make(region);
    EXPECT_EQ(emitter.SubItemCount(), 1);
    EXPECT_EQ(TickCount(emitter), 50);
    // The module has fired and the rate is 0, so nothing is due until Activate starts the emitter
    // again.
    EXPECT_EQ(TickCount(emitter), 0);
    emitter.Activate(true);
    EXPECT_EQ(TickCount(emitter), 50);
}

TEST_F(RegionEmitter, ALifetimeOfZeroIsUnlimitedWhateverItsJitter)
{
    kit::RegionEmitter region = Still();
    region.properties[8] = kit::ScalarConstant(600);
    // Jitter of 4 around a life of 0. If it were applied, lives would scatter; -1 in every
    // particle shows that the zero is tested before the jitter.
    region.properties[11] = kit::ScalarConstant(4);
    auto& emitter = Make(region);
    ASSERT_EQ(TickCount(emitter), 10);
    for (int i = 0; i < pool.LiveCount(); ++i)
        EXPECT_EQ(pool.LifeAt(i), -1.0f);
}

TEST_F(RegionEmitter, ALifeTheJitterTakesToZeroOrBelowEndsAtTheNextUpdate)
{
    kit::RegionEmitter region = Still();
    region.properties[8] = kit::ScalarConstant(6000);
    region.properties[10] = kit::ScalarConstant(0.5f);
    // Jitter of 10 around a life of 0.5 puts many lives at or below zero and leaves others well
    // above it.
    region.properties[11] = kit::ScalarConstant(10);
    auto& emitter = Make(region);
    ASSERT_EQ(TickCount(emitter), 100);
    pool.Update(kFrame);
    // Without survivors the loop below would pass without checking anything.
    EXPECT_GT(pool.LiveCount(), 0);
    for (int i = 0; i < pool.LiveCount(); ++i)
        ASSERT_GT(pool.LifeAt(i), 0);
}

// One particle per batch at speed 1: its velocity is the sampled outward direction.
class RegionShapes : public RegionEmitter {
protected:
    // Emits count particles in one update of a second. The assertion at the end leaves only this
    // helper when it fails, so the calling test still runs on.
    void Sample(kit::Value shape, int count)
    {
        kit::RegionEmitter region = Still();
        region.batches = 0;
        region.properties[5] = kit::ScalarConstant(1);
        region.properties[7] = std::move(shape);
        region.properties[8] = kit::ScalarConstant(static_cast<float>(count));
        Make(region).Tick(1.0f);
        ASSERT_EQ(pool.LiveCount(), count);
    }
};

// The box has half sizes 1, 0 and 1, so a sample on a side has |x| or |z| exactly 1 and a
// direction along that same axis. The sides are equal, so each pair should get about 1000 of the
// 2000 particles, give or take 100.
TEST_F(RegionShapes, FlatBoxSurfaceSamplesOnlyTheXAndZFaces)
{
    Sample(kit::Box(true, kit::VectorConstant({1, 0, 1}), kit::VectorConstant({0, 0, 0})), 2000);
    int onX = 0;
    for (int i = 0; i < pool.LiveCount(); ++i) {
        const Vec3 p = Birth(i), d = pool.VelocityAt(i);
        EXPECT_EQ(p.y, 0.0f);
        const bool xFace = std::fabs(d.x) == 1;
        ASSERT_TRUE(xFace || std::fabs(d.z) == 1) << "particle " << i;
        EXPECT_EQ(xFace ? std::fabs(p.x) : std::fabs(p.z), 1.0f);
        onX += xFace;
    }
    EXPECT_NEAR(onX / 2000.0, 0.5, 0.05);
}

// Distances are uniform, not density: each quarter of the radius holds a quarter of the particles.
// Sampling uniform by volume would put only 1/64 of them in the innermost bin.
TEST_F(RegionShapes, UnitEllipsoidVolumeHasUnitDirectionsAndUniformDistances)
{
    Sample(kit::Ellipsoid(false, kit::VectorConstant({1, 1, 1}), kit::VectorConstant({0, 0, 0})), 4000);
    int bins[4] = {};
    for (int i = 0; i < pool.LiveCount(); ++i) {
        EXPECT_NEAR(Length(pool.VelocityAt(i)), 1.0f, 1e-5f);
        const float distance = Length(Birth(i));
        ASSERT_LE(distance, 1.0f);
        // A distance of exactly 1 would give bin 4, so it is held to the last bin.
        ++bins[std::min(3, static_cast<int>(distance * 4))];
    }
    for (int bin : bins)
        EXPECT_NEAR(bin / 4000.0, 0.25, 0.03);
}

TEST_F(RegionShapes, CylinderSurfaceLiesOnItsSideWithinItsHeight)
{
    // Radii 2 in x and 3 in z, height 4: hence the divisors 4 and 9 below and the limit of 2 on
    // |y|.
    Sample(kit::Cylinder(true, kit::ScalarConstant(2), kit::ScalarConstant(3), kit::ScalarConstant(4),
                         kit::VectorConstant({0, 0, 0})),
           500);
    for (int i = 0; i < pool.LiveCount(); ++i) {
        const Vec3 p = Birth(i);
        EXPECT_NEAR(p.x * p.x / 4 + p.z * p.z / 9, 1.0f, 1e-4f);
        EXPECT_LE(std::fabs(p.y), 2.0f);
    }
}

TEST_F(RegionEmitter, OptionTwoKeepsOffsetAndBaseVelocityOutOfTheRotation)
{
    const Quaternion quarterTurn{0, 0, std::sin(0.7853982f), std::cos(0.7853982f)};
    const auto turned = [&](const Vec3& v) { return VectorTimesMatrix3x3(v, QuaternionToMatrix(quarterTurn)); };
    // Both emitters spawn into the same pool, so the particle just made is the last live one, not
    // the first.
    for (std::uint32_t option : {0u, 2u}) {
        kit::RegionEmitter region = Still();
        region.options = {0, option, 0, 0};
        region.properties[0] = kit::VectorConstant({1, 0, 0});
        region.properties[3] = kit::VectorConstant({0, 5, 0});
        region.properties[8] = kit::ScalarConstant(60);
        auto& emitter = Make(region);
        emitter.SetPosition({10, 0, 0});
        emitter.SetRotation(quarterTurn);
        emitter.SetScale({2, 2, 2});
        emitter.SetDepthOffset(0.5f);
        ASSERT_EQ(TickCount(emitter), 1);
        // The scale doubles the offset 1 to 2 and the velocity 5 to 10 under both options; only
        // the turn differs. The position 10 is added afterwards, so option 2 expects x = 2 + 10 =
        // 12.
        const Vec3 offset = option == 2 ? Vec3{2, 0, 0} : turned({2, 0, 0});
        const Vec3 velocity = option == 2 ? Vec3{0, 10, 0} : turned({0, 10, 0});
        const Vec3 point = emitter.Record()->point, birth = Birth(pool.LiveCount() - 1);
        const Vec3 moving = pool.VelocityAt(pool.LiveCount() - 1);
        for (int axis = 0; axis < 3; ++axis) {
            // The depth offset shows in the emitter's record only; the birth position is expected
            // without it.
            const float depth = axis == 2 ? 0.5f : 0;
            EXPECT_NEAR((&point.x)[axis], (&offset.x)[axis] + (axis == 0 ? 10 : 0) + depth, 1e-4f) << option;
            EXPECT_NEAR((&birth.x)[axis], (&offset.x)[axis] + (axis == 0 ? 10 : 0), 1e-4f) << option;
            EXPECT_NEAR((&moving.x)[axis], (&velocity.x)[axis], 1e-4f) << option;
        }
    }
    // Guards the expectations above: the turn must really carry x onto the y axis, or both options
    // would expect the same.
    EXPECT_GT(std::fabs(VectorTimesMatrix3x3(Vec3{1, 0, 0}, QuaternionToMatrix(quarterTurn)).y), 0.99f);
}

TEST_F(RegionEmitter, DefinitionIsWrittenBackAsReadAndModulesEditAsSubItems)
{
    kit::RegionEmitter region = Still();
    region.subEffect = 2;
    // Four different values, so that a field written to the wrong place shows up.
    region.options = {1, 2, 3, 4};
    region.duration = 3;
    region.batches = 4;
    region.properties[7] = kit::Cylinder(false, kit::ScalarRange(1, 2), kit::ScalarConstant(1),
                                         kit::ScalarLinear(1, {{0, 1}, {1, 2}}), kit::VectorConstant({0, 1, 0}));
    region.modules = {kit::EmissionBurst(kit::ScalarConstant(5)), kit::Acceleration(kit::VectorConstant({0, 1, 0}))};
    auto& emitter = Make(region);
    std::vector<std::uint8_t> written(emitter.DefinitionSize());
    emitter.WriteDefinition(written.data());
    EXPECT_EQ(written, definitions.back());

    // Item 1 is the last of two and cannot move down. Moving it up puts the acceleration first,
    // the removal then takes the burst, and a second removal finds no item 1.
    EXPECT_FALSE(emitter.MoveSubItem(1, 1));
    EXPECT_TRUE(emitter.MoveSubItem(1, -1));
    EXPECT_TRUE(emitter.RemoveSubItem(1));
    EXPECT_FALSE(emitter.RemoveSubItem(1));
    std::swap(region.modules[0], region.modules[1]);
    region.modules.pop_back();
    // Sized anew because the definition has shrunk by a module, and cleared so that bytes of the
    // first write cannot pass for new ones.
    written.assign(emitter.DefinitionSize(), 0);
    emitter.WriteDefinition(written.data());
    EXPECT_EQ(written, kit::WriteEmitterDefinition(region));
}

}  // namespace
