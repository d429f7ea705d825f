/*
 * Gives audio tests their shared helpers: building ADPCM waves, reaching the voice behind a
 * handle, decoding or mixing by hand, and checking for leaks afterwards. The helpers look up the
 * shared audio state on each call instead of keeping a reference, which would defeat the check in
 * TearDown that the state is gone.
 */
#include "engine/Audio/Support/audio_test_base.h"

#include "Audio/Mixer.h"
#include "wave/WaveWriter.h"

namespace audiotest {

using namespace Ostrel::Audio;

void AudioTest::TearDown()
{
    // Sounds stop first and the deferred releases run next, so that the counts below are read
    // after both. The expectations don't end the function, so the mute count is still brought back
    // to zero for the next test.
    StopAllSounds();
    RunDeferredReleases();
    EXPECT_EQ(Wave::LiveCount(), 0u) << "a wave outlived its test";
    EXPECT_FALSE(GlobalData::TryGet()) << "the audio state outlived its last wave and voice";
    while (MuteCount().load() > 0)
        SetMuted(false);
}

Ostrel::Reference<Wave> AudioTest::AdpcmWave(const std::vector<std::vector<std::int16_t>>& segments, unsigned channels,
                                             std::uint32_t rate, const char* name, int loopStart, int loopEnd)
{
    wavekit::WaveWriter writer(channels, rate);
    for (const auto& segment : segments)
        writer.AddAdpcm(segment);
    // A negative loopStart means no loop, and loopEnd is then ignored. Both values are narrowed to
    // 16 bits.
    if (loopStart >= 0)
        writer.SetLoop(static_cast<std::uint16_t>(loopStart), static_cast<std::uint16_t>(loopEnd));
    return Wave::Create(FileOf(writer.Build(), name));
}

std::vector<std::int16_t> AudioTest::Level(std::uint32_t frames, unsigned channels, std::int16_t level)
{
    return std::vector<std::int16_t>(static_cast<std::size_t>(frames) * channels, level);
}

Voice* AudioTest::VoiceOf(Ostrel::SoundHandle handle)
{
    auto global = GlobalData::TryGet();
    HandleSlot* slot = global ? LookupHandle(*global, handle) : nullptr;
    return slot ? slot->voice : nullptr;
}

// The audio state must already exist. The result shrinks to the number of frames actually decoded
// and is empty when the handle has no voice.
std::vector<std::int16_t> AudioTest::DecodeMono(Ostrel::SoundHandle handle, std::uint32_t frames)
{
    auto global = GlobalData::TryGet();
    std::vector<std::int16_t> out(frames);
    Ostrel::CriticalSection::Lock lock(global->voiceLock);
    Voice* voice = VoiceOf(handle);
    // Only the first channel has a buffer; the other seven pointers are null, hence mono voices
    // only.
    std::int16_t* channels[8] = {out.data()};
    out.resize(voice ? voice->Decode(*global, channels, frames) : 0);
    return out;
}

std::vector<std::vector<float>> AudioTest::Mix(std::uint32_t outputChannels, std::uint32_t frames, std::uint32_t rate)
{
    auto global = GlobalData::TryGet();
    // The -99 fill marks samples the mixer never wrote; with no audio state every sample keeps it.
    std::vector<std::vector<float>> out(outputChannels, std::vector<float>(frames, -99.0f));
    std::vector<float*> pointers;
    for (auto& channel : out)
        pointers.push_back(channel.data());
    if (global)
        MixVoices(global.Get(), outputChannels, pointers.data(), frames, rate);
    return out;
}

}  // namespace audiotest
