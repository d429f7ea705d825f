// Sound sources: the wave file of a sound name, the falloff between the near and far distances,
// pauses that count, a following source that leaves once its entity has gone, and a source whose
// wave is missing staying silent.

#include "entities/sound_source/sound_source.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "game/world/support/level_owner.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

// A point the tests can move while a source is using it, standing in for both the listener and a
// followed entity.
struct spot : tal::point {
    explicit spot(const vec3& at) : at(at) {}
    vec3 position() const override { return at; }
    vec3 at;
};

TEST(SoundSourceWave, IsTheSoundNameWithWaveAppendedOnlyWhenMissing)
{
    // The ending is matched without regard to case and keeps its spelling. The dot belongs to it,
    // so "wave" still gets ".wave" appended, while ".wave" stays as it is.
    const struct {
        const char* name;
        const char* file;
    } cases[] = {{"Amb_Hum_LP", "Amb_Hum_LP.wave"},
                 {"Amb_Hum_LP.wave", "Amb_Hum_LP.wave"},
                 {"Amb_Hum_LP.WAVE", "Amb_Hum_LP.WAVE"},
                 {"wave", "wave.wave"},
                 {".wave", ".wave"},
                 {"", ".wave"}};
    for (const auto& c : cases)
        EXPECT_EQ(tal::looping_wave_file_name(c.name), c.file) << c.name;
}

TEST(SoundFalloff, FullUpToNearAndSilentFromFar)
{
    // Between near 2 and far 6 the volume falls in a straight line: at 4 it is 0.8 * (6 - 4) / (6
    // - 2) = 0.4, and at 5.5 it is 0.8 * 0.5 / 4 = 0.1. Both limits are tested exactly, 2 as still
    // full and 6 as already silent.
    const struct {
        float distance;
        float heard;
    } cases[] = {{0, 0.8f}, {1.99f, 0.8f}, {2, 0.8f}, {4, 0.4f}, {5.5f, 0.1f}, {6, 0}, {100, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_NEAR(tal::falloff_volume(c.distance, 2, 6, 0.8f), c.heard, 1e-6f);
    }
}

class SoundSource : public testing::Test {
protected:
    // Makes a source at a fixed place with near 2, far 6 and full volume 0.8, and hands it to the
    // owner. The sound has no wave file, so the tests read the computed heard_volume, which does
    // not need one.
    boost::shared_ptr<tal::sound_source> fixed_at(const vec3& at)
    {
        const auto made = tal::make_sound_source({}, processes, 15, 2, 6, 0.8f, "No_Such_Sound", listener, at);
        owner.add(made);
        return made;
    }

    Ostrel::Reference<Ostrel::ProcessSpace> processes = Ostrel::ProcessSpace::Create();
    boost::shared_ptr<spot> listener = boost::make_shared<spot>(vec3{0, 0, 0});
    level_owner owner;
};

TEST_F(SoundSource, HearsTheListenersDistanceFromItsPlace)
{
    // The offset 3, 4 puts the source 5 from the listener, which gives 0.8 * (6 - 5) / 4 = 0.2.
    // Moving the listener to z 2 makes the distance 2, the near limit.
    const auto source = fixed_at({0, 3, 4});
    EXPECT_NEAR(source->heard_volume(), 0.2f, 1e-6f);
    listener->at = {0, 3, 2};
    EXPECT_NEAR(source->heard_volume(), 0.8f, 1e-6f);
    // The fixture's pointer is the one dropped here, so the source must not keep the listener
    // alive itself.
    listener.reset();
    EXPECT_EQ(source->heard_volume(), 0.0f) << "no listener, no sound";
}

TEST_F(SoundSource, EveryPauseNeedsItsOwnResume)
{
    // At distance 1 the falloff leaves the volume whole, so a change from 0.8 can come only from
    // the pauses.
    const auto source = fixed_at({0, 0, 1});
    source->pause();
    source->pause();
    EXPECT_EQ(source->heard_volume(), 0.0f);
    source->resume();
    EXPECT_EQ(source->heard_volume(), 0.0f);
    source->resume();
    EXPECT_EQ(source->heard_volume(), 0.8f);

    source->resume();
    EXPECT_EQ(source->heard_volume(), 0.8f) << "a resume without its pause changes nothing";
    source->pause();
    source->resume();
    EXPECT_EQ(source->heard_volume(), 0.8f) << "and leaves no pause owing";
}

TEST_F(SoundSource, AFollowingSourceLeavesAtItsFirstStepAfterItsEntityHasGone)
{
    auto entity = boost::make_shared<spot>(vec3{0, 0, 4});
    const auto source =
        tal::make_attached_sound_source({}, processes, 15, 2, 6, 0.8f, "No_Such_Sound", listener, entity);
    owner.add(source);
    EXPECT_EQ(processes->ProcessCount(), 1u) << "steps from creation";
    EXPECT_NEAR(source->heard_volume(), 0.4f, 1e-6f);
    entity->at = {0, 0, 1};
    EXPECT_NEAR(source->heard_volume(), 0.8f, 1e-6f) << "heard where its entity is now";
    // An update while the entity lives shows that stepping alone does not remove the source.
    processes->Update();
    EXPECT_TRUE(owner.keeps(source.get()));
    // The source leaves only if this was the last owning pointer, so it may hold its entity only
    // weakly. It is still kept right after the reset; the next update takes it out of both the
    // owner and the process space.
    entity.reset();
    processes->Update();
    // The test's own pointer keeps the source alive after the owner lets go, so its address is
    // still valid to ask about.
    EXPECT_FALSE(owner.keeps(source.get()));
    EXPECT_EQ(processes->ProcessCount(), 0u);
}

TEST_F(SoundSource, AMissingWaveLeavesTheSourceSilent)
{
    const auto source = fixed_at({0, 0, 1});
    // An update passes first, so the silence is not just that of a source that has yet to step.
    processes->Update();
    EXPECT_FALSE(source->wave);
    EXPECT_FALSE(source->playing);
    EXPECT_TRUE(owner.keeps(source.get())) << "a fixed source stays";
}

}  // namespace
