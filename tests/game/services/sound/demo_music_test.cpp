// The demo's level music is Vorbis: the sound engine plays a cue from the demo data set, the
// decoder thread decodes it ahead, and the mixer makes sound of it.

#include <algorithm>
#include <boost/shared_ptr.hpp>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

#include "Audio/DeferredRelease.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Win/Thread/ThreadContextRecord.h"
#include "engine/Audio/Support/audio_test_base.h"
#include "services/sound/music_player.h"
#include "services/sound/sound_engine.h"

namespace {

using Ostrel::Audio::WaveCodec;

class DemoMusic : public audiotest::AudioTest {
protected:
    void SetUp() override
    {
        ::setenv("OSTREL_RESOURCE_PATH", DEMO_DATA_FOLDER, 1);
        engine = tal::make_sound_engine();
    }

    void TearDown() override
    {
        engine.reset();
        // The decoder thread lets go of the waves of the packets it holds after its turn.
        EXPECT_TRUE(audiotest::Eventually([] {
            Ostrel::Audio::RunDeferredReleases();
            return Ostrel::Audio::Wave::LiveCount() == 0;
        }));
        AudioTest::TearDown();
        ::unsetenv("OSTREL_RESOURCE_PATH");
    }

    Ostrel::ThreadContextRecordRef m_record;
    boost::shared_ptr<tal::sound_engine> engine;
};

double Rms(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (const float s : samples)
        sum += double(s) * s;
    return std::sqrt(sum / double(samples.size()));
}

TEST_F(DemoMusic, TheFirstLevelsMusicIsVorbisAndMixesToSound)
{
    auto music = tal::make_music_player(engine, "Music_HoppelHouse", 1.0f);
    ASSERT_TRUE(music->wave);
    EXPECT_EQ(music->wave->LastCodec(), static_cast<std::uint32_t>(WaveCodec::Vorbis));
    Ostrel::AdvanceFrame();
    ASSERT_NE(engine->music_voice, 0u);

    // The voice stays silent until the decoder thread has decoded half a second ahead.
    double loudest = 0.0;
    EXPECT_TRUE(audiotest::Eventually([&] {
        const auto out = Mix(2, 4800);
        loudest = std::max(loudest, Rms(out[0]));
        return loudest > 0.01;
    })) << "loudest mix "
        << loudest;
}

}  // namespace
