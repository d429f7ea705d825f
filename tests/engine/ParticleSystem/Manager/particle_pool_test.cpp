// The particle pool: survivors of an update, gravity, drag and the step cap, ids reused last-in
// first-out, records that outlive their emitter, and particles of unlimited life.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "ParticleSystem/EffectFile/ParticleBankLayout.h"
#include "ParticleSystem/Manager/qpParticleManager.h"
#include "ParticleSystem/Module/qpParticleEmitterModule.h"
#include "Win/Hash/Random.h"

namespace {

using namespace Ostrel;
using Vec3 = qpParticleManager::Vec3;

// Previous positions and ages are switched on, and AgeOf is read by one of the tests. Gravity,
// drag and acceleration stay off until a test sets them.
ParticleHeaderFields Header(std::uint32_t capacity)
{
    ParticleHeaderFields header{};
    header.capacity = capacity;
    header.arrayFlags = kArrayPreviousPositions | kArrayAges;
    header.stepLimitDivisor = 1;
    header.stepLimitNumerator = 1000;
    return header;
}

// Spawns count identical particles at the origin. The single life argument equals every entry of
// the lives array, and the positions are passed twice.
void SpawnAt(qpParticleManager& pool, EmitterRecord* record, int count, float life, Vec3 velocity = {0, 0, 0})
{
    const std::vector<Vec3> positions(count, Vec3{0, 0, 0}), velocities(count, velocity);
    const std::vector<float> lives(count, life);
    pool.Spawn(record, count, life, positions.data(), velocities.data(), lives.data(), positions.data());
}

TEST(ParticlePool, SurvivorsOfAnUpdate)
{
    struct Case {
        std::uint32_t capacity;
        int spawned, alive;
    };
    // A life of 5 is far longer than one update, so every loss here comes from the capacity. Of 25
    // particles 10 fit and all of them survive; a full pool of 100 drops to 91; a half full one
    // loses none.
    for (const Case c : {Case{10, 25, 10}, Case{100, 100, 91}, Case{100, 50, 50}}) {
        qpParticleManager pool;
        pool.Init(Header(c.capacity));
        qpEmitterState emitter;
        EmitterRecord* record = pool.AttachEmitter(&emitter);
        SpawnAt(pool, record, c.spawned, 5);
        // The surplus is already cut off by Spawn, before any update has run.
        EXPECT_EQ(pool.LiveCount(), std::min<int>(c.spawned, c.capacity));
        pool.Update(1.0f / 60);
        EXPECT_EQ(pool.LiveCount(), c.alive) << "capacity " << c.capacity;
    }
}

TEST(ParticlePool, GravityDragAndStepCap)
{
    const float dt = 0.1f;
    ParticleHeaderFields header = Header(4);
    header.gravityFlag = 1;
    qpParticleManager pool;
    pool.Init(header);
    qpEmitterState emitter;
    EmitterRecord* record = pool.AttachEmitter(&emitter);
    SpawnAt(pool, record, 1, 5);
    pool.Update(dt);
    // The velocity changes first and the new velocity then moves the particle. From rest, one
    // update of 0.1 s gives a velocity of -19 and a position of -1.9; moving by the old velocity
    // would leave the position at 0.
    EXPECT_FLOAT_EQ(pool.VelocityAt(0).y, -190 * dt);
    EXPECT_FLOAT_EQ(pool.PositionAt(0).y, -190 * dt * dt);

    header.gravityFlag = 0;
    // The cap on one step is numerator / divisor, here 3.6 / 1.5 = 2.4. A velocity of 100 would
    // move the particle 10 in 0.1 s and is cut to 2.4.
    header.stepLimitNumerator = 3.6f;
    header.stepLimitDivisor = 1.5f;
    pool.Init(header);
    // Init starts the pool afresh, so the emitter has to be attached again for a new record, and
    // the next particle is again at position 0.
    record = pool.AttachEmitter(&emitter);
    SpawnAt(pool, record, 1, 5, {100, 0, 0});
    pool.Update(dt);
    EXPECT_FLOAT_EQ(pool.PositionAt(0).x, 2.4f);
    // The velocity is worked out again from the capped step, 2.4 / 0.1 = 24, so the cap lasts
    // beyond this update.
    EXPECT_FLOAT_EQ(pool.VelocityAt(0).x, 2.4f / dt);

    header.stepLimitNumerator = 1000;
    // Drag takes the share drag * dt off the step: 2 * 0.1 = 0.2 is lost, so 10 * 0.1 becomes 0.8.
    // The raised numerator keeps the cap out of the way.
    header.drag = 2;
    pool.Init(header);
    record = pool.AttachEmitter(&emitter);
    SpawnAt(pool, record, 1, 5, {10, 0, 0});
    pool.Update(dt);
    EXPECT_FLOAT_EQ(pool.PositionAt(0).x, 10 * dt * (1 - 2 * dt));
}

// Many particles, some dying between others at each update, some at rest, some capped, under an
// acceleration of three different components and gravity: each survivor keeps its order and
// moves exactly as one particle moved alone by the update's rule.
TEST(ParticlePool, SurvivorsKeepTheirOrderAndEachMovesByTheRule)
{
    const float dt = 0.1f;
    ParticleHeaderFields header = Header(400);
    header.acceleration = {3, -5, 7};
    header.gravityFlag = 1;
    // The velocity gained in one update. Gravity acts downwards, so it is subtracted from the y
    // component only.
    const Vec3 a{3 * dt, (-5 - kParticleGravity) * dt, 7 * dt};
    header.stepLimitNumerator = 6;
    header.drag = 0.5f;
    qpParticleManager pool;
    pool.Init(header);
    qpEmitterState emitter;
    EmitterRecord* record = pool.AttachEmitter(&emitter);
    struct Particle {
        Vec3 position, velocity;
        float life;
    };
    // The test's own model of the pool, kept in the pool's order, so that entry i can be compared
    // with the particle at position i.
    std::vector<Particle> expected;
    std::vector<Vec3> positions, velocities;
    std::vector<float> lives;
    for (int i = 0; i < 300; ++i) {
        const float f = static_cast<float>(i);
        // Every fifth velocity cancels one update's acceleration exactly, which gives a step of
        // length zero in the first update. Of the others, every third can reach 900 along x, a
        // step of up to 90 against a cap of 6.
        const Vec3 velocity =
            i % 5 == 0 ? Vec3{-a.x, -a.y, -a.z} : Vec3{std::sin(f) * (i % 3 == 0 ? 900 : 40), std::cos(f) * 30, f / 7};
        // A life of 0.01 ends in the first update and one of 0.15 in the second, so gaps open
        // between survivors twice. Multiples of 7 are decided first: particle 77 gets 0.01, not
        // 0.15.
        const float life = i % 7 == 0 ? 0.01f : i % 11 == 0 ? 0.15f : 5;
        expected.push_back({{f, -f, 2 * f}, velocity, life});
        positions.push_back(expected.back().position);
        velocities.push_back(velocity);
        lives.push_back(life);
    }
    pool.Spawn(record, 300, 5, positions.data(), velocities.data(), lives.data(), positions.data());
    // The share of a step lost to drag, 0.5 * 0.1 = 0.05.
    const float k = header.drag * dt;
    for (int update = 0; update < 3; ++update) {
        pool.Update(dt);
        std::vector<Particle> survivors;
        for (Particle p : expected) {
            // Life is reduced before anything moves, and a life of exactly 0 counts as dead.
            p.life -= dt;
            if (p.life <= 0)
                continue;
            Vec3 step{(p.velocity.x + a.x) * dt, (p.velocity.y + a.y) * dt, (p.velocity.z + a.z) * dt};
            const float s = std::sqrt(step.x * step.x + step.y * step.y + step.z * step.z);
            // A particle at rest has no direction, and dividing by its length would give 0 / 0.
            if (s != 0) {
                // Drag comes before the cap, and the direction is kept: a step of length 10
                // shrinks to 9.5 and is then cut to 6. The product is written as s - k * s because
                // the results are compared bit by bit, and s * (1 - k) can round differently.
                const float scaled = std::min(s - k * s, header.stepLimitNumerator) / s;
                step = {step.x * scaled, step.y * scaled, step.z * scaled};
            }
            p.velocity = {step.x / dt, step.y / dt, step.z / dt};
            p.position = {p.position.x + step.x, p.position.y + step.y, p.position.z + step.z};
            survivors.push_back(p);
        }
        expected = survivors;
        ASSERT_EQ(pool.LiveCount(), static_cast<int>(expected.size())) << "update " << update;
        for (int i = 0; i < pool.LiveCount(); ++i) {
            const Particle& p = expected[i];
            // The comparison is of bytes, not of nearly equal values. A change in the order of the
            // arithmetic, in the pool or in the model above, can fail it through rounding alone.
            EXPECT_EQ(std::memcmp(&pool.PositionAt(i), &p.position, sizeof(Vec3)), 0)
                << "update " << update << ", " << i;
            EXPECT_EQ(std::memcmp(&pool.VelocityAt(i), &p.velocity, sizeof(Vec3)), 0)
                << "update " << update << ", " << i;
            EXPECT_EQ(pool.LifeAt(i), p.life);
        }
    }
}

TEST(ParticlePool, IdsAreReusedLastFreedFirst)
{
    qpParticleManager pool;
    pool.Init(Header(8));
    qpEmitterState emitter;
    EmitterRecord* record = pool.AttachEmitter(&emitter);
    // Three separate spawns give ids 0, 1 and 2 at the positions of the same numbers. Only the
    // first outlives the coming update of 0.1 s.
    SpawnAt(pool, record, 1, 5);
    SpawnAt(pool, record, 1, 0.05f);
    SpawnAt(pool, record, 1, 0.01f);
    ASSERT_EQ(pool.IdAt(2), 2u);
    pool.Update(0.1f);  // ids 1 then 2 die
    EXPECT_EQ(pool.LiveCount(), 1);
    SpawnAt(pool, record, 3, 5);
    // Id 1 was freed before id 2, so 2 is handed out first, then 1. Id 3, never used so far,
    // follows only when no freed id is left.
    EXPECT_EQ(pool.IdAt(1), 2u);
    EXPECT_EQ(pool.IdAt(2), 1u);
    EXPECT_EQ(pool.IdAt(3), 3u);
    // The survivor has aged by one update; the three spawned since have not moved it from position
    // 0.
    EXPECT_FLOAT_EQ(pool.AgeOf(0), 0.1f);
}

TEST(ParticlePool, RefillingAFullPoolHandsOutEveryIdOnce)
{
    qpParticleManager pool;
    pool.Init(Header(100));
    qpEmitterState emitter;
    EmitterRecord* record = pool.AttachEmitter(&emitter);
    for (int round = 0; round < 3; ++round) {
        // After the first round 91 particles are left, so only 9 of these 100 fit, and they take
        // the ids freed by the update. An id freed twice, or freed while still in use, would show
        // up as a duplicate below.
        SpawnAt(pool, record, 100, 5);
        ASSERT_EQ(pool.LiveCount(), 100);
        std::vector<bool> seen(100, false);
        for (int position = 0; position < pool.LiveCount(); ++position) {
            const std::uint32_t id = pool.IdAt(position);
            ASSERT_LT(id, 100u);
            EXPECT_FALSE(seen[id]) << "id " << id << " is live twice, round " << round;
            seen[id] = true;
        }
        pool.Update(1.0f / 60);  // the nine beyond the survivors die
    }
}

TEST(ParticlePool, RecordOfADetachedEmitterLingersWhileItsParticlesLive)
{
    qpParticleManager pool;
    pool.Init(Header(8));
    qpEmitterState emitter;
    EmitterRecord* record = pool.AttachEmitter(&emitter);
    // A life of 0.15 outlasts the first update of 0.1 s and ends in the second.
    SpawnAt(pool, record, 2, 0.15f);
    pool.DetachEmitter(record, true);
    // The emitter is no longer counted at once, whereas its record must remain for as long as its
    // particles live.
    EXPECT_EQ(pool.EmitterCount(), 0);
    pool.Update(0.1f);
    EXPECT_EQ(pool.RecordCount(), 1u);
    EXPECT_EQ(pool.LiveCount(), 2);
    pool.Update(0.1f);
    EXPECT_EQ(pool.LiveCount(), 0);
    EXPECT_EQ(pool.RecordCount(), 0u);
    EXPECT_FALSE(pool.HasParticles());
}

TEST(ParticlePool, UnlimitedLifeEndsWithItsEmitter)
{
    qpParticleManager pool;
    pool.Init(Header(8));
    qpEmitterState running, stopped, detached;
    EmitterRecord* a = pool.AttachEmitter(&running);
    EmitterRecord* b = pool.AttachEmitter(&stopped);
    EmitterRecord* c = pool.AttachEmitter(&detached);
    SpawnAt(pool, a, 2, -1);
    SpawnAt(pool, b, 2, -1);
    SpawnAt(pool, c, 2, -1);
    // Ten seconds of updates. The life still reads -1 afterwards, so it is not counted down.
    for (int frame = 0; frame < 600; ++frame)
        pool.Update(1.0f / 60);
    EXPECT_EQ(pool.LiveCount(), 6);
    EXPECT_EQ(pool.LifeAt(0), -1);
    // Dividing an age by an initial life of -1 would give a negative value; an unlimited particle
    // counts as new instead.
    EXPECT_EQ(pool.NormalisedAge(0), 0);
    // Two ways to end unlimited particles: the emitter stops emitting, or it is detached. The next
    // update removes both pairs, and 6 - 2 - 2 leaves the two of the running emitter.
    stopped.emitting = false;
    pool.DetachEmitter(c, true);
    pool.Update(1.0f / 60);
    EXPECT_EQ(pool.LiveCountOf(a), 2);
    EXPECT_EQ(pool.LiveCount(), 2);
}

TEST(ParticlePool, NormalisedAgeOfZeroInitialLifeIsZero)
{
    qpParticleManager pool;
    pool.Init(Header(4));
    // A record can be attached without any emitter state.
    EmitterRecord* record = pool.AttachEmitter(nullptr);
    SpawnAt(pool, record, 1, 0);
    // Read before any update, while the particle with life 0 is still in the pool; age over life
    // would be 0 / 0 here.
    EXPECT_EQ(pool.NormalisedAge(0), 0);
    SpawnAt(pool, record, 1, 2);
    pool.Update(0.5f);
    EXPECT_EQ(pool.LiveCount(), 1);
    // The particle of life 0 has died, so the second one has moved up to position 0: 0.5 of 2
    // seconds is 0.25.
    EXPECT_FLOAT_EQ(pool.NormalisedAge(0), 0.25f);
}

TEST(ParticlePool, LivesThatAreNotNumbersOrInfiniteStillAge)
{
    qpParticleManager pool;
    pool.Init(Header(4));
    EmitterRecord* record = pool.AttachEmitter(nullptr);
    SpawnAt(pool, record, 1, std::numeric_limits<float>::infinity());
    // Every ordered comparison with a NaN is false, so a check for life <= 0 alone would keep this
    // particle for ever.
    SpawnAt(pool, record, 1, std::numeric_limits<float>::quiet_NaN());
    pool.Update(0.1f);
    ASSERT_EQ(pool.LiveCount(), 1) << "a life that is not a number ends at the next update";
    EXPECT_EQ(pool.NormalisedAge(0), 0) << "an infinite life is as long as a float can count";
    // The infinite life has been replaced by a finite one, so that counting it down and dividing
    // by it give ordinary numbers.
    EXPECT_TRUE(std::isfinite(pool.LifeAt(0)));
}

// An attractor of constant position, strength and radius.
PropertyValue Attractor(std::uint32_t mode, Vec3 centre, float strength, float radius)
{
    PropertyValue value = PropertyValue::Default(kAttractor);
    std::uint8_t* bytes = value.OwnBytes();
    StoreField(bytes + 4, mode);
    // The attractor's fields at 8, 12 and 16 lead to its sub-values. The value of each begins 4
    // bytes in, after its type.
    StoreField(SubValue(bytes, 8) + 4, centre);
    StoreField(SubValue(bytes, 12) + 4, strength);
    StoreField(SubValue(bytes, 16) + 4, radius);
    return value;
}

TEST(ParticlePool, AttractorPullsItsEmittersParticles)
{
    struct Case {
        std::uint32_t mode;
        float radius;
        float pull;  // velocity gained towards the centre, 10 away, in one update of 0.1 s
    };
    // In mode 0 the gain is strength * dt = 5 * 0.1 = 0.5; mode 1 divides it by the distance 10
    // and mode 2 by its square, 100. Radius 0 sets no limit. Any other radius is held against the
    // squared distance: 99 is too small for 100, while 100 just reaches it.
    for (const Case c : {Case{0, 0, 0.5f}, Case{1, 0, 0.05f}, Case{2, 0, 0.005f}, Case{0, 99, 0}, Case{0, 100, 0.5f}}) {
        qpParticleManager pool;
        pool.Init(Header(4));
        qpEmitterState emitter, other;
        EmitterRecord* record = pool.AttachEmitter(&emitter);
        EmitterRecord* otherRecord = pool.AttachEmitter(&other);
        const PropertyValue attractor = Attractor(c.mode, {10, 0, 0}, 5, c.radius);
        qpParticleManager::AddModule(record, attractor.Bytes());
        // The first particle is 10 away from the centre. The second lies on it, where there is no
        // direction to be pulled in.
        const Vec3 positions[2] = {{0, 0, 0}, {10, 0, 0}}, velocities[2] = {};
        const float lives[2] = {5, 5};
        pool.Spawn(record, 2, 5, positions, velocities, lives, positions);
        // With a count of 1 only the origin is used: the same place as the first particle, but
        // under a record that has no module.
        pool.Spawn(otherRecord, 1, 5, positions, velocities, lives, positions);
        pool.Update(0.1f);
        EXPECT_FLOAT_EQ(pool.VelocityAt(0).x, c.pull) << "mode " << c.mode << ", radius " << c.radius;
        EXPECT_EQ(pool.VelocityAt(1).x, 0) << "at the centre";
        EXPECT_EQ(pool.VelocityAt(2).x, 0) << "another emitter's particle";
    }
}

TEST(ParticlePool, AccelerationModuleAddsItsValueEachUpdate)
{
    qpParticleManager pool;
    pool.Init(Header(4));
    qpEmitterState emitter;
    EmitterRecord* record = pool.AttachEmitter(&emitter);
    PropertyValue acceleration = PropertyValue::Default(kAccelerationAxis);
    // The axis code 2 selects z. The braces fix the type, so that StoreField writes four bytes of
    // an unsigned integer.
    StoreField(acceleration.OwnBytes() + 4, std::uint32_t{2});
    StoreField(SubValue(acceleration.OwnBytes(), 8) + 4, 3.0f);
    qpParticleManager::AddModule(record, acceleration.Bytes());
    SpawnAt(pool, record, 1, 5);
    pool.Update(0.5f);
    pool.Update(0.5f);
    // Each update adds 3 * 0.5 = 1.5 to the velocity, and two of them make 3.
    EXPECT_FLOAT_EQ(pool.VelocityAt(0).z, 3.0f);
}

TEST(ParticlePool, RandomsAreRolledFromThePropertyBlockAndRepeat)
{
    std::vector<std::uint8_t> block(ParticleBank::kPropertyBlockSize, 0);
    StoreField(block.data(), std::uint32_t{2});  // axis code 2: mask 3
    StoreField(block.data() + 4, 2.0f);
    StoreField(block.data() + 8, 4.0f);
    // Bytes 1 and 3 have equal ends and so are fixed. Byte 0 rises from 0 to 100 while byte 2
    // falls from 200 to 0, which lets the test below see whether they share one blend.
    const std::uint8_t low[4] = {0, 100, 200, 255}, high[4] = {100, 100, 0, 255};
    std::memcpy(block.data() + ParticleBank::kBlockColourMin, low, 4);
    std::memcpy(block.data() + ParticleBank::kBlockColourMax, high, 4);
    // Seeded before the pool is set up, here and for the second pool, so that both draw the same
    // sequence from the start.
    SetRandomState(7);
    qpParticleManager pool;
    pool.Setup(Header(4), block.data());
    EmitterRecord* record = pool.AttachEmitter(nullptr);
    SpawnAt(pool, record, 2, 5);
    const ParticleRandoms& first = pool.SpawnRecordOf(0).randoms;
    EXPECT_EQ(first.axisMask, 3u);
    EXPECT_GE(first.factorA, 2.0f);
    EXPECT_LE(first.factorA, 4.0f);
    EXPECT_EQ(first.factorB, 0.0f) << "entry 0's range without the uniform flag";
    EXPECT_EQ(first.colour[1], 100);
    EXPECT_EQ(first.colour[3], 255);
    // With one blend t, byte 0 is 100t and byte 2 is 200 - 200t: at t = 0.25 they are 25 and 150.
    // The tolerance of 2 covers the rounding of byte 0, which is doubled here.
    EXPECT_NEAR(first.colour[2], 200 - 2 * first.colour[0], 2) << "one blend for every byte";

    SetRandomState(7);
    qpParticleManager again;
    again.Setup(Header(4), block.data());
    // One particle is enough, although the first pool spawned two: the first particle's values are
    // drawn before those of the second.
    SpawnAt(again, again.AttachEmitter(nullptr), 1, 5);
    EXPECT_EQ(again.SpawnRecordOf(0).randoms.factorA, first.factorA);
}

}  // namespace
