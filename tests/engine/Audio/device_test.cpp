/*
 * Follows the logical device between the real output and the null device, and checks how a
 * fade-out silences a source. In the fixture's tests the real output is a manual device whose
 * Mix() the test can call itself; the null device mixes on its own thread, so those tests wait
 * with Eventually. One test does without the fixture and records through SDL's disk driver. The
 * audio state lasts only while something uses it, so the tests create a wave before they ask for a
 * device.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include <unistd.h>

#include "Audio/Device.h"
#include "Audio/Mixer.h"
#include "engine/Audio/Support/audio_fixtures.h"
#include "engine/Audio/Support/audio_test_base.h"
#include "wave/WaveWriter.h"

using namespace Ostrel::Audio;
using Ostrel::SoundHandle;

namespace {

class Devices : public audiotest::AudioTest {
protected:
    // Whether the logical device is on the real (here: manual) output now.
    static bool OnReal()
    {
        // TryGet() is empty without an audio state, so a wave must be alive when this is called.
        // The device comes back with a reference that has to be released.
        auto global = GlobalData::TryGet();
        bool real = false;
        if (Device_impl* current = global->device->CurrentDevice(&real))
            current->Release();
        return real;
    }
};

// With endless looping a wave of 100 ms outlasts the switches between devices.
PlayParams Looping()
{
    PlayParams params;
    params.loopCount = -1;
    return params;
}

}  // namespace

TEST_F(Devices, WithoutAnOutputTheNullDeviceRunsAndTheRealOneIsTakenOnceItAppears)
{
    m_output.SetAvailable(false);
    auto wave = AdpcmWave({Level(4800, 1, 5000)}, 1, 48000);
    EXPECT_FALSE(OnReal());
    const SoundHandle handle = PlayWave(wave, Looping());
    // The null device mixes on its own: the voice moves.
    ASSERT_TRUE(audiotest::Eventually([&] {
        auto global = GlobalData::TryGet();
        // The mixing thread moves readPosition, so it is read under the voice lock. The lock is
        // part of the global state, so it is declared after that reference and released before it.
        Ostrel::CriticalSection::Lock lock(global->voiceLock);
        return VoiceOf(handle)->readPosition > 0;
    }));

    m_output.SetAvailable(true);
    // Tried again once a second.
    ASSERT_TRUE(audiotest::Eventually([] { return OnReal(); }));
    EXPECT_TRUE(IsSoundPlaying(handle));
}

TEST_F(Devices, AFailingOutputFallsBackAtOnceAndComesBackOnTheNextTry)
{
    auto wave = AdpcmWave({Level(4800, 1, 5000)}, 1, 48000);
    ASSERT_TRUE(OnReal());
    const SoundHandle handle = PlayWave(wave, Looping());

    // The manual device renders the mix through the logical device.
    audiotest::ManualDevice* manual = m_output.Device();
    manual->Mix(480);
    EXPECT_NEAR(manual->Accumulators()[0][400], 5000 / 32767.0f * kMasterGain, 0.01f);

    // The output goes away before the error is set; otherwise a retry could open a new device
    // before the fallback was seen.
    m_output.SetAvailable(false);
    manual->SetError("the endpoint went away");
    ASSERT_TRUE(audiotest::Eventually([] { return !OnReal(); }));
    EXPECT_TRUE(IsSoundPlaying(handle)) << "voices live on through the switch";

    m_output.SetAvailable(true);
    ASSERT_TRUE(audiotest::Eventually([&] { return OnReal(); }));
    // Two devices were made: the one that failed and its replacement.
    EXPECT_EQ(m_output.Created(), 2u) << "a failed device is never reused";
}

TEST_F(Devices, FadingOutRampsTheMasterGainToZeroInFiveMilliseconds)
{
    auto wave = AdpcmWave({Level(9600, 1, 8000)}, 1, 48000);
    PlayWave(wave, Looping());
    audiotest::ManualDevice* manual = m_output.Device();
    manual->Mix(480);
    manual->FadeOut();
    manual->Mix(480);
    const float* out = manual->Accumulators()[0];
    EXPECT_GT(out[0], 0.1f);
    EXPECT_GT(out[100], 0.0f);
    EXPECT_LT(out[100], out[0]);
    EXPECT_NEAR(out[240], 0.0f, 1e-5f);  // 5 ms at 48 kHz
    EXPECT_EQ(out[242], 0.0f);
    EXPECT_EQ(out[479], 0.0f);
    // A timeout of zero means the fade must be over already; the 480 frames mixed are twice the
    // ramp's 240.
    EXPECT_TRUE(manual->WaitFadedOut(0));
}

TEST_F(Devices, FadingOutAnOutputSilentForHalfASecondStopsEverySourceAtOnce)
{
    auto wave = AdpcmWave({Level(100, 1, 0)}, 1, 48000);
    audiotest::ManualDevice* manual = m_output.Device();
    // The callback writes zeros, so the output counts as silent while the source itself is still
    // at full gain.
    DeviceSource* source = DeviceSource::Create(
        manual, [](float* const* buffers, std::uint32_t frames) { std::fill_n(buffers[0], frames, 0.0f); }, nullptr);
    for (int call = 0; call < 6; ++call)
        manual->Mix(4800);  // 28800 silent frames: above half a second at 48 kHz
    ASSERT_EQ(source->target, 1.0f);

    manual->FadeOut();
    // No Mix() comes between FadeOut() and these checks, so the gain must drop at once, without a
    // ramp.
    EXPECT_EQ(source->gain, 0.0f);
    EXPECT_EQ(source->target, 0.0f);
    EXPECT_TRUE(source->fadedOut.TryWait());
    source->Release();
}

TEST(RealOutput, TheDiskDriverRecordsWhatTheEnginePlays)
{
    const std::string path = "/tmp/ostrel_audio_disk_" + std::to_string(getpid()) + ".raw";
    // SDL's driver has to be chosen before the first wave, which brings up the audio state and its
    // device.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    {
        auto wave = Wave::Create(audiotest::FileOf(
            [] {
                wavekit::WaveWriter writer(1, 48000);
                // At 440 Hz a tenth of a second holds 44 whole periods, so the loop runs on
                // without a jump.
                writer.AddAdpcm(audiotest::Sine(4800, 1, 48000, 440.0, 16000.0));
                return writer.Build();
            }(),
            "tone.wave"));
        bool real = false;
        {
            auto global = GlobalData::TryGet();
            Device_impl* device = global->device->CurrentDevice(&real);
            device->Release();
        }
        ASSERT_TRUE(real) << "the disk output should open as the real device";
        PlayParams params;
        params.loopCount = -1;
        PlayWave(wave, params);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        StopAllSounds();
    }
    // Once the wave is gone and the deferred releases have run, the audio state must be down
    // before the recording is read.
    RunDeferredReleases();
    ASSERT_FALSE(GlobalData::TryGet());

    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::remove(path.c_str());
    std::vector<float> samples(bytes.size() / 4);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
    // The RMS covers the whole recording, silence around the sound included, so the limit below is
    // only a tenth of the level while it played.
    double sum = 0.0;
    for (float s : samples)
        sum += double(s) * s;
    ASSERT_GT(samples.size(), 4800u);
    // A 16000-amplitude sine at 0.6: an RMS near 0.2 while it played.
    EXPECT_GT(std::sqrt(sum / samples.size()), 0.02);
}

TEST_F(Devices, AOneShotWhoseWaveWasDroppedTakesTheAudioStateWithItWhenItEnds)
{
    // The null device's own thread mixes the sound to its end; the last users go from there.
    m_output.SetAvailable(false);
    {
        auto wave = AdpcmWave({Level(2000, 1, 3000)}, 1, 44100);
        // The wave leaves scope right after this, with about 45 ms still to play.
        ASSERT_NE(PlayWave(wave, PlayParams{}), 0u);
    }
    EXPECT_EQ(Wave::LiveCount(), 1u) << "the playing voice keeps its wave";
    EXPECT_TRUE(audiotest::Eventually([] { return !GlobalData::TryGet(); }));
    EXPECT_EQ(Wave::LiveCount(), 0u);
}
