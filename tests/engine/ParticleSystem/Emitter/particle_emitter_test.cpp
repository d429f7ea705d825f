// The emitter base: placement from a transform, its scale rules, the emission window, when an
// emitter counts as finished, and the sub-effects its particles carry.

#include <gtest/gtest.h>

#include "ParticleSystem/Emitter/qpParticleEmitterBase.h"

namespace {

using namespace Ostrel;
using Vec3 = qpParticleEmitterBase::Vec3;

// Spawns one particle of the given life per update.
class Dripper : public qpParticleEmitterBase {
public:
    // The window is only stored here. It reaches SetDuration through InitFromDefinition, so a test
    // that builds a Dripper directly has to set the duration itself.
    Dripper(qpParticleManager* pool, float life, float window = 0)
        : qpParticleEmitterBase(pool, 0),
          m_life(life),
          m_window(window)
    {
    }
    // Counts the calls of KindUpdate, so a test can tell how many ticks fell inside the emission
    // window.
    int updates = 0;

    // This kind has no definition bytes: the size is 0, nothing is written, and InitFromDefinition
    // ignores its pointer and reads the members instead.
    std::uint32_t DefinitionSize() const override { return 0; }
    void WriteDefinition(std::uint8_t*) const override {}
    void InitFromDefinition(const std::uint8_t*) override
    {
        SetDuration(m_window);
        Activate(true);
    }

protected:
    // Because the definition is empty, life and window can reach the new emitter only through its
    // constructor. The update count is not carried over.
    std::unique_ptr<qpParticleEmitterBase> NewOfKind(qpParticleManager* pool) const override
    {
        return std::make_unique<Dripper>(pool, m_life, m_window);
    }
    // Advancing elapsed is left to this method; without it the emission window would never run
    // out.
    void KindUpdate(float& elapsed, float dt) override
    {
        elapsed += dt;
        ++updates;
        StorePrevious();
        const Vec3 position = Committed().position, velocity{0, 0, 0};
        // With a count of one, the addresses of single values serve as the arrays. The life and
        // the position are each passed twice.
        Pool()->Spawn(Record(), 1, m_life, &position, &velocity, &m_life, &position);
    }

private:
    float m_life;
    float m_window;
};

// A header for pools in which nothing interferes: room for 1000 particles and a cap of 1000 / 1
// units a step, far above any movement in these tests.
ParticleHeaderFields Header()
{
    ParticleHeaderFields header{};
    header.capacity = 1000;
    header.stepLimitDivisor = 1;
    header.stepLimitNumerator = 1000;
    return header;
}

TEST(ParticleEmitter, MirroredAndZeroScale)
{
    Dripper emitter(nullptr, 1);
    Xfm<3, float> mirrored;
    mirrored.Identity();
    mirrored.basis.m[0][0] = -2;
    mirrored.basis.m[2][2] = 3;
    mirrored.t = {1, 2, 3};
    emitter.SetTransform(mirrored);
    // The sign of a mirrored row must survive in the scale: x comes back as -2, not as the row's
    // length 2.
    EXPECT_FLOAT_EQ(emitter.PendingScale().x, -2);
    EXPECT_FLOAT_EQ(emitter.PendingScale().y, 1);
    EXPECT_FLOAT_EQ(emitter.PendingScale().z, 3);
    EXPECT_EQ(emitter.Pending().t.z, 3);

    Dripper flat(nullptr, 1);
    flat.SetScale({0, 1, 1});
    EXPECT_EQ(flat.Pending().basis.m[0][0], 0);
    flat.SetScale({4, 1, 1});
    EXPECT_FLOAT_EQ(flat.Pending().basis.m[0][0], 4) << "a row of scale 0 starts again from the identity";
    // Going from 4 to 2 must give 2, not 8: a new scale replaces the old one instead of
    // multiplying it.
    flat.SetScale({2, 1, 1});
    EXPECT_FLOAT_EQ(flat.Pending().basis.m[0][0], 2);
}

TEST(ParticleEmitter, WindowThenFinishedWhenItsParticlesHaveDied)
{
    qpParticleManager pool;
    pool.Init(Header());
    Dripper emitter(&pool, 0.5f);
    emitter.SetDuration(2.0f);
    int frames = 0;
    // The limit of 1000 frames only ends the loop if the emitter never finishes; the checks below
    // then fail.
    while (!emitter.IsFinished() && frames < 1000) {
        emitter.Tick(1.0f / 60);
        pool.Update(1.0f / 60);
        ++frames;
    }
    // Two seconds at 60 ticks a second are 120 steps, and the update that begins with elapsed at
    // about 2 still runs, which makes 121.
    EXPECT_EQ(emitter.updates, 121) << "updates while elapsed <= 2";
    EXPECT_EQ(pool.LiveCount(), 0);
    // The last particle lives 0.5 s, or 30 more frames. The tolerance absorbs rounding in the
    // summed float times.
    EXPECT_NEAR(frames, 121 + 30, 2);
}

// A burst spawns in its first tick and its window is over at once; the pool has not counted its
// particles yet, and its effect must not end before they are drawn and have died.
TEST(ParticleEmitter, BurstIsNotFinishedBeforeItsParticlesHaveDied)
{
    qpParticleManager pool;
    pool.Init(Header());
    Dripper burst(&pool, 0.5f);
    // The window is shorter than one tick of about 0.0167 s, so the first tick already carries
    // elapsed past it.
    burst.SetDuration(0.001f);
    burst.Tick(1.0f / 60);
    ASSERT_EQ(burst.updates, 1);
    EXPECT_FALSE(burst.IsFinished()) << "spawned, not yet counted by the pool";
    int frames = 0;
    while (!burst.IsFinished() && frames < 1000) {
        // The pool goes first here because the burst has already had its tick; the further ticks
        // must not spawn again.
        pool.Update(1.0f / 60);
        burst.Tick(1.0f / 60);
        ++frames;
    }
    EXPECT_EQ(burst.updates, 1);
    EXPECT_EQ(pool.LiveCount(), 0);
    EXPECT_NEAR(frames, 30, 1) << "as long as its particle lived";
}

TEST(ParticleEmitter, EndlessEmitterNeverFinishesWhileActive)
{
    qpParticleManager pool;
    pool.Init(Header());
    // No duration is set, so the window stays open. The short life lets particles die throughout
    // the 300 frames, which must not finish the emitter either.
    Dripper emitter(&pool, 0.1f);
    for (int frame = 0; frame < 300; ++frame) {
        emitter.Tick(1.0f / 60);
        pool.Update(1.0f / 60);
        ASSERT_FALSE(emitter.IsFinished());
    }
    EXPECT_EQ(emitter.updates, 300);
}

TEST(ParticleEmitter, StoppedEmitterIsFinishedAndTakesItsUnlimitedParticles)
{
    qpParticleManager pool;
    pool.Init(Header());
    // A negative life means unlimited, so these particles do not die of age.
    Dripper emitter(&pool, -1);
    for (int frame = 0; frame < 10; ++frame) {
        emitter.Tick(1.0f / 60);
        pool.Update(1.0f / 60);
    }
    EXPECT_EQ(pool.LiveCount(), 10);
    emitter.Activate(false);
    // Finished at once, with ten particles still alive: waiting for unlimited particles to die
    // would never end. The next pool update removes them.
    EXPECT_TRUE(emitter.IsFinished());
    emitter.Tick(1.0f / 60);
    pool.Update(1.0f / 60);
    EXPECT_EQ(pool.LiveCount(), 0);
}

TEST(ParticleEmitter, DeletedEmitterLeavesItsParticlesMoving)
{
    qpParticleManager pool;
    pool.Init(Header());
    {
        // The scope destroys the emitter while its particle lives and before the pool has updated.
        Dripper emitter(&pool, 0.5f);
        emitter.Tick(1.0f / 60);
    }
    EXPECT_EQ(pool.EmitterCount(), 0);
    pool.Update(0.25f);
    EXPECT_EQ(pool.LiveCount(), 1);
    EXPECT_EQ(pool.RecordCount(), 1u);
    // 0.25 + 0.25 is exactly 0.5 in binary floats, so this update brings the life to exactly 0,
    // which counts as dead. The record goes with its last particle.
    pool.Update(0.25f);
    EXPECT_EQ(pool.LiveCount(), 0);
    EXPECT_EQ(pool.RecordCount(), 0u);
}

TEST(ParticleEmitter, SubEffectsFollowTheirParticleThenPlayOutAsOrphans)
{
    ParticleHeaderFields carrying = Header();
    carrying.subEffectFlag = 1;
    qpParticleManager carriers, sparks;
    carriers.Init(carrying);
    sparks.Init(Header());
    Dripper carrier(&carriers, 0.1f);
    // Each clone drips sparks of 0.2 s for 0.05 s.
    auto templateEmitter = std::make_unique<Dripper>(&sparks, 0.2f, 0.05f);
    // The template must not drip by itself. A clone becomes active through InitFromDefinition,
    // which also gives it the window of 0.05 s.
    templateEmitter->Activate(false);
    carrier.SetSubEffect(std::move(templateEmitter));
    carrier.SetPosition({3, 0, 0});
    carrier.Tick(1.0f / 60);
    // Stopping after one tick leaves a single carrier particle, and so a single clone to follow.
    carrier.Activate(false);
    ASSERT_EQ(carriers.LiveCount(), 1);
    // The sub-effect is looked up by particle id, not by position in the pool, hence the detour
    // through IdAt.
    const qpPoolEmitter* clone = carriers.SubEffectOf(carriers.IdAt(0));
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, carrier.SubEffect());

    carriers.Update(1.0f / 60);
    ASSERT_EQ(sparks.LiveCount(), 1) << "the clone ticks with its particle";
    EXPECT_FLOAT_EQ(sparks.PositionAt(0).x, 3);

    int frames = 0;
    // The carrier particle lives 0.1 s, while the clone's last spark, dripped at about 0.05 s,
    // lives until about 0.25 s. The clone therefore outlives its particle and becomes an orphan.
    for (; carriers.LiveCount() > 0 && frames < 60; ++frames) {
        carriers.Update(1.0f / 60);
        sparks.Update(1.0f / 60);
    }
    EXPECT_EQ(carriers.OrphanCount(), 1) << "its particle died before it finished";
    for (; carriers.OrphanCount() > 0 && frames < 120; ++frames) {
        carriers.Update(1.0f / 60);
        sparks.Update(1.0f / 60);
    }
    EXPECT_EQ(carriers.OrphanCount(), 0);
    EXPECT_EQ(sparks.LiveCount(), 0) << "an orphan finishes once its sparks have died";
    EXPECT_EQ(sparks.EmitterCount(), 1) << "the finished orphan was deleted; the template remains";
}

}  // namespace
