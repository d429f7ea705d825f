/*
 * Runs the WASAPI device against an endpoint whose presence and mix format the tests control. Some
 * tests create and release the device directly, to check sharing, reference counts and errors; the
 * others load a wave, which brings up the audio state, and ask which device it has chosen.
 * Endpoint changes are noticed on another thread, so their effects are polled for with Eventually.
 * The endpoint is reset before and after each test.
 */
#include <cstdlib>
#include <thread>

#include "Audio/Device.h"
#include "Audio/WasapiDevice.h"
#include "engine/Audio/Support/audio_fixtures.h"
#include "engine/Audio/Support/audio_test_base.h"
#include "wasapi/endpoint.h"
#include "wave/WaveWriter.h"

using namespace Ostrel::Audio;

namespace {

// The real WASAPI device over the stand-in's endpoint, played to SDL's dummy output.
class WasapiOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The last argument 0 keeps a driver that the environment already names.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        platform::wasapi::ResetEndpoint();
    }
    void TearDown() override
    {
        // A test may leave an endless voice behind, so sounds are stopped first and the deferred
        // releases run after that. Anything that still holds the audio state then fails the test
        // that left it.
        StopAllSounds();
        RunDeferredReleases();
        platform::wasapi::ResetEndpoint();
        EXPECT_FALSE(GlobalData::TryGet());
    }

    // Callers must keep a wave alive, because the audio state is used here without a null check.
    // CurrentDevice hands out a reference, which is given back at once.
    static bool OnReal()
    {
        auto global = GlobalData::TryGet();
        bool real = false;
        if (Device_impl* current = global->device->CurrentDevice(&real))
            current->Release();
        return real;
    }
};

}  // namespace

TEST_F(WasapiOutput, OneDeviceIsSharedAndItsFormatComesFromTheMixFormat)
{
    Device_impl* first = WasapiDevice_impl::Create();
    ASSERT_NE(first, nullptr);
    Device_impl* second = WasapiDevice_impl::Create();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->SampleRate(), 48000u);
    EXPECT_EQ(first->ChannelCount(), 2u);
    EXPECT_FALSE(first->Failed());
    // Each Create added a reference, even though both returned the same device.
    second->Release();
    first->Release();
}

TEST_F(WasapiOutput, ADeviceWhoseLastReleaseIsUnderWayIsNeverRevived)
{
    // Holding the shared lock stops the last release between its count reaching 0 and the
    // destruction. A probe whose reference comes just before that release makes it not the
    // last, and the attempt is made again.
    bool refused = false;
    for (int attempt = 0; attempt < 5 && !refused; ++attempt) {
        Device_impl* dying = WasapiDevice_impl::Create();
        ASSERT_NE(dying, nullptr);
        SharedDeviceLock& shared = AcquireSharedDeviceLock();
        Ostrel::CriticalSection::Lock hold(shared.lock);
        std::thread releaser([dying] { dying->Release(); });
        Device_impl* other = nullptr;
        audiotest::Eventually([&] {
            Device_impl* found = WasapiDevice_impl::Create();
            if (found == dying) {
                found->Release();  // the release has not begun yet
                return false;
            }
            // Null means the dying device was found and not handed out. A different device also
            // ends the polling, but does not count as a refusal, and is released below.
            refused = found == nullptr;
            other = found;
            return true;
        });
        // The lock must be let go before the join: the releaser may be waiting for it to finish
        // the last release, and the join would then never return.
        hold.Unlock();
        releaser.join();
        ReleaseSharedDeviceLock();
        if (other)
            other->Release();
    }
    EXPECT_TRUE(refused);

    // Once the old device is gone, creation works again, so the refusal is only temporary.
    Device_impl* next = WasapiDevice_impl::Create();
    ASSERT_NE(next, nullptr);
    next->Release();
}

TEST_F(WasapiOutput, ADeviceWhoseEndpointGoesAwayRecordsTheErrorOfTheCallThatNoticedIt)
{
    Device_impl* device = WasapiDevice_impl::Create();
    ASSERT_NE(device, nullptr);
    platform::wasapi::SetEndpointPresent(false);
    // Events stop at once; the wait for the next one gives up after 1000 ms, unless a call on
    // the dead client noticed first.
    ASSERT_TRUE(audiotest::Eventually([&] { return device->Failed(); }));
    // Which of the four texts appears depends on what the audio thread was doing when the endpoint
    // went away.
    const std::string error = device->ErrorText();
    EXPECT_TRUE(error == "Timed out in audio thread waiting for buffer event" ||
                error == "IAudioClient::GetCurrentPadding() failed" ||
                error == "IAudioRenderClient::GetBuffer() failed" ||
                error == "IAudioRenderClient::ReleaseBuffer() failed")
        << error;
    device->Release();
}

TEST_F(WasapiOutput, AnIntegerMixFormatIsRefusedAndTheAudioRunsOnTheNullDevice)
{
    platform::wasapi::SetMixFormat(44100, 2, 16, false);
    EXPECT_EQ(WasapiDevice_impl::Create(), nullptr);
    wavekit::WaveWriter writer(1, 44100);
    writer.AddAdpcm(std::vector<std::int16_t>(100, 0));
    // Loading a wave brings up the audio state, which OnReal needs; the refused format must not
    // make the load fail.
    auto loaded = Wave::Create(audiotest::FileOf(writer.Build(), "quiet.wave"));
    EXPECT_FALSE(OnReal());
}

TEST_F(WasapiOutput, LosingTheEndpointFallsBackToTheNullDeviceAndItsReturnRestoresTheOutput)
{
    wavekit::WaveWriter writer(1, 48000);
    writer.AddAdpcm(audiotest::Sine(4800, 1, 48000, 300.0));
    auto wave = Wave::Create(audiotest::FileOf(writer.Build(), "loop.wave"));
    ASSERT_TRUE(OnReal());
    PlayParams params;
    // The wave lasts only 0.1 s (4800 frames at 48000), so it has to loop to be still playing
    // after both device changes.
    params.loopCount = -1;
    const Ostrel::SoundHandle handle = PlayWave(wave, params);

    platform::wasapi::SetEndpointPresent(false);
    ASSERT_TRUE(audiotest::Eventually([] { return !OnReal(); }));
    EXPECT_TRUE(IsSoundPlaying(handle));

    platform::wasapi::SetEndpointPresent(true);
    ASSERT_TRUE(audiotest::Eventually([] { return OnReal(); }));
    EXPECT_TRUE(IsSoundPlaying(handle));
}
