/*
 * Checks the mixer from its arithmetic up to a digest of whole mixes. A test starts voices with
 * PlayWave and calls Mix() for a number of outputs and frames; it returns one buffer per output
 * and moves the voices on, so later calls continue the same sounds. The waves pass through the
 * ADPCM encoder, so expected levels come from the decoded samples or allow for the codec's error.
 */
#include <bit>
#include <cmath>
#include <string>

#include "Audio/Adpcm.h"
#include "Audio/Mixer.h"
#include "engine/Audio/Support/audio_fixtures.h"
#include "engine/Audio/Support/audio_test_base.h"
#include "wave/Encoders.h"

using namespace Ostrel::Audio;
using Ostrel::SoundHandle;

namespace {

class Mixer : public audiotest::AudioTest {};

PlayParams Looping(float volume = 1.0f)
{
    PlayParams params;
    params.volume = volume;
    params.loopCount = -1;
    return params;
}

// What the engine's decoder makes of the encoder's output for a mono sine.
std::vector<std::int16_t> DecodedSine(const std::vector<std::int16_t>& pcm)
{
    // Comparing with decoded samples takes the codec's loss out of the result, which lets a test
    // hold the mixer to 1e-6.
    const wavekit::ImaChannel ima = wavekit::EncodeImaAdpcm(pcm.data(), pcm.size(), 1);
    AdpcmState state{ima.predictor, ima.stepIndex};
    std::vector<std::int16_t> out(pcm.size());
    std::int16_t* dst = out.data();
    DecodeAdpcm(&state, &dst, 1, 0, static_cast<std::uint32_t>(pcm.size()), 8, ima.codes.data());
    return out;
}

}  // namespace

// The product is clamped to the range 0 to 1 before the root: 1 x 0.25 gives 0.5, 2 x 1 is cut to
// 1, and -0.5 becomes 0, which avoids the root of a negative number.
TEST(MixerMath, GainIsTheSquareRootOfTheClampedProduct)
{
    struct Case {
        float channelGain, volume, amplitude;
    };
    for (const Case& c : {Case{1.0f, 0.25f, 0.5f}, Case{1.0f, 1.0f, 1.0f}, Case{2.0f, 1.0f, 1.0f},
                          Case{1.0f, -0.5f, 0.0f}, Case{0.5f, 0.5f, 0.5f}})
        EXPECT_FLOAT_EQ(ChannelAmplitude(c.channelGain, c.volume), c.amplitude) << c.channelGain << " x " << c.volume;
}

TEST(MixerMath, ConversionIsExactForEverySample)
{
    std::vector<std::int16_t> in;
    // The counter is an int because an int16_t cannot pass 32767, and the loop would not end.
    for (int s = -32768; s <= 32767; ++s)
        in.push_back(static_cast<std::int16_t>(s));
    std::vector<float> out(in.size());
    ConvertS16ToFloat(out.data(), in.data(), 32767.0f, static_cast<std::uint32_t>(in.size()));
    // A float holds each 16-bit integer exactly, so no tolerance is needed.
    for (std::size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(out[i], static_cast<float>(in[i])) << in[i];
}

TEST_F(Mixer, NoVoicesMixesSilence)
{
    // The wave is never played; it is held so that there is an audio state to mix.
    auto wave = AdpcmWave({Level(100, 1, 0)}, 1, 48000);
    for (const auto& channel : Mix(2, 256))
        for (float s : channel)
            ASSERT_EQ(s, 0.0f);
}

TEST_F(Mixer, EqualRatesPassSamplesThroughAtTheGainLawOnEveryChannelOfAMonoVoice)
{
    const std::vector<std::int16_t> pcm = audiotest::Sine(2000, 1, 48000, 440.0);
    const std::vector<std::int16_t> decoded = DecodedSine(pcm);
    auto wave = AdpcmWave({pcm}, 1, 48000);
    PlayWave(wave, Looping(0.25f));
    std::vector<float> left, right;
    // Four calls take 1200 of the wave's 2000 frames, so it does not loop, and a frame lost or
    // repeated between calls would shift what follows.
    for (int call = 0; call < 4; ++call) {
        const auto out = Mix(2, 300);
        left.insert(left.end(), out[0].begin(), out[0].end());
        right.insert(right.end(), out[1].begin(), out[1].end());
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        // Volume 0.25 becomes the factor 0.5 through the square-root law.
        ASSERT_NEAR(left[i], decoded[i] / 32767.0f * 0.5f * kMasterGain, 1e-6f) << i;
        ASSERT_EQ(left[i], right[i]);
    }
}

TEST_F(Mixer, ChannelsMapOntoOutputsModuloTheirCount)
{
    // Left at +8000, right at -4000.
    std::vector<std::int16_t> stereo;
    for (int i = 0; i < 400; ++i) {
        stereo.push_back(8000);
        stereo.push_back(-4000);
    }
    auto wave = AdpcmWave({stereo}, 2, 48000);
    PlayWave(wave, Looping());
    Mix(2, 200);  // past the codec's settling

    const auto stereoOut = Mix(2, 100);
    EXPECT_NEAR(stereoOut[0][50], 8000 / 32767.0f * kMasterGain, 0.01f);
    EXPECT_NEAR(stereoOut[1][50], -4000 / 32767.0f * kMasterGain, 0.01f);
    const auto monoOut = Mix(1, 100);
    // On a single output both channels add up: 8000 - 4000 = 4000.
    EXPECT_NEAR(monoOut[0][50], 4000 / 32767.0f * kMasterGain, 0.01f);
    const auto quadOut = Mix(4, 100);
    EXPECT_NEAR(quadOut[0][50], 8000 / 32767.0f * kMasterGain, 0.01f);
    // A stereo voice reaches outputs 0 and 1 and leaves the others silent, whereas a mono voice
    // goes to every output.
    EXPECT_EQ(quadOut[2][50], 0.0f);
    EXPECT_EQ(quadOut[3][50], 0.0f);
}

TEST_F(Mixer, MutedVoicesAreSilentButAdvanceAndEndOnTime)
{
    auto wave = AdpcmWave({Level(1000, 1, 9000)}, 1, 48000);
    PlayParams once;
    const SoundHandle handle = PlayWave(wave, once);
    SetMuted(true);
    SetMuted(true);
    // Mutes are counted: after two on and one off, one is left, and the mix must still be silent.
    SetMuted(false);
    for (int call = 0; call < 3; ++call)
        for (const auto& channel : Mix(2, 300))
            for (float s : channel)
                ASSERT_EQ(s, 0.0f);
    // The voice has used 900 of its 1000 frames, though none was heard.
    EXPECT_TRUE(IsSoundPlaying(handle));
    Mix(2, 300);  // 1200 frames asked for a 1000-frame sound
    EXPECT_FALSE(IsSoundPlaying(handle));
    // Takes back the mute that is still counted, so the count ends where it began.
    SetMuted(false);
}

TEST_F(Mixer, ASoundThatRunsOutHoldsItsLastSampleForTheRestOfTheCall)
{
    auto wave = AdpcmWave({Level(100, 1, 6000)}, 1, 48000);
    PlayWave(wave, PlayParams{});
    const auto out = Mix(1, 300);
    // Frame 99 is the wave's last; the 200 after it repeat its value instead of jumping to zero.
    EXPECT_NEAR(out[0][299], out[0][99], 1e-7f);
    EXPECT_NE(out[0][299], 0.0f);
}

TEST_F(Mixer, PitchScalesTheStepAndAPitchOfZeroStillMoves)
{
    const std::vector<std::int16_t> ramp = [] {
        std::vector<std::int16_t> r(4000);
        for (int i = 0; i < 4000; ++i)
            r[i] = static_cast<std::int16_t>(i * 4);
        return r;
    }();
    auto wave = AdpcmWave({ramp}, 1, 24000);
    PlayParams params;
    params.pitch = 2.0f;  // 24000 x 2 = the output rate: one input frame per output frame
    const SoundHandle doubled = PlayWave(wave, params);
    Mix(1, 1000);
    {
        auto global = GlobalData::TryGet();
        Ostrel::CriticalSection::Lock lock(global->voiceLock);
        // At one input frame per output frame, 1000 frames leave the position at 1001, one ahead
        // of the output.
        EXPECT_EQ(VoiceOf(doubled)->readPosition, 1001u);
    }
    StopSound(doubled);

    params.pitch = 0.0f;
    const SoundHandle stalled = PlayWave(wave, params);
    auto global = GlobalData::TryGet();
    Ostrel::CriticalSection::Lock lock(global->voiceLock);
    // A step of zero would hold the voice on one sample for good, so the pitch is raised to the
    // minimum as the sound starts, before any mixing.
    EXPECT_EQ(VoiceOf(stalled)->pitch, kMinimumPitch);
}

// Every output sample's bits over calls of several sizes, output widths and rates, from voices of
// one to three channels at several rates, pitches and volumes, one of them ending part-way: a
// change to the order or rounding of the mixer's arithmetic changes the digest.
TEST_F(Mixer, AMixOfManyVoicesStaysBitForBitTheSame)
{
    struct Sound {
        unsigned channels;
        std::uint32_t rate;
        float pitch;
        float volume;
        std::int32_t loopCount;
        std::uint32_t frames;
    };
    // The last sound is the one that ends. At 44100 Hz and pitch 1.1 it uses about 1.01 frames per
    // output frame at 48000 Hz, so its 3000 frames run out during the last call.
    const Sound sounds[] = {{1, 22050, 1.0f, 1.0f, -1, 5000},  {2, 32000, 0.8f, 0.5f, -1, 7001},
                            {1, 44100, 1.25f, 0.3f, -1, 3000}, {2, 48000, 1.0f, 0.9f, -1, 4410},
                            {3, 11025, 2.0f, 0.7f, -1, 2000},  {2, 44100, 1.1f, 1.0f, 1, 3000}};
    std::vector<Ostrel::Reference<Wave>> waves;
    for (const Sound& sound : sounds) {
        const std::string name = "digest" + std::to_string(waves.size()) + ".wave";
        waves.push_back(AdpcmWave({audiotest::Sine(sound.frames, sound.channels, sound.rate,
                                                   150.0 + 70.0 * static_cast<double>(waves.size()))},
                                  sound.channels, sound.rate, name.c_str()));
        PlayParams params;
        params.pitch = sound.pitch;
        params.volume = sound.volume;
        params.loopCount = sound.loopCount;
        PlayWave(waves.back(), params);
    }
    struct Call {
        std::uint32_t outputs, frames, rate;
    };
    // The digest is FNV-1a over each sample's four bytes, lowest first. It depends on order, so
    // swapped samples change it just as an altered bit does.
    std::uint32_t digest = 2166136261u;
    // Voices carry on from call to call, so changing the order or size of these calls changes the
    // digest as well.
    for (const Call& call : {Call{2, 480, 48000}, Call{1, 333, 48000}, Call{4, 480, 48000}, Call{2, 1, 48000},
                             Call{2, 441, 44100}, Call{2, 480, 48000}, Call{2, 480, 48000}, Call{3, 480, 48000}})
        for (const auto& channel : Mix(call.outputs, call.frames, call.rate))
            for (float sample : channel)
                for (int shift = 0; shift < 32; shift += 8)
                    digest = (digest ^ (std::bit_cast<std::uint32_t>(sample) >> shift & 0xFF)) * 16777619u;
    // The value records the mixer's present output, so a deliberate change to its arithmetic needs
    // a new value here.
    EXPECT_EQ(digest, 0xbc2a7ae9u);
}
