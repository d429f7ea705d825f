#include "Audio/Mixer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>

#include "Audio/DeferredRelease.h"
#include "Audio/GlobalData.h"
#include "Audio/Sound.h"
#include "Win/Thread/DataStack.h"

namespace Ostrel::Audio {
namespace {

// The most input frames a voice supplies per output frame.
constexpr std::uint32_t kMaxStep = 8;

void Scale(float* samples, float gain, std::uint32_t count)
{
    std::uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        samples[i] *= gain;
        samples[i + 1] *= gain;
        samples[i + 2] *= gain;
        samples[i + 3] *= gain;
    }
    for (; i < count; ++i)
        samples[i] *= gain;
}

void AddScaled(float* out, const float* in, float gain, std::uint32_t count)
{
    std::uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        out[i] += gain * in[i];
        out[i + 1] += gain * in[i + 1];
        out[i + 2] += gain * in[i + 2];
        out[i + 3] += gain * in[i + 3];
    }
    for (; i < count; ++i)
        out[i] += gain * in[i];
}

}  // namespace

void ConvertS16ToFloat(float* out, const std::int16_t* in, float gain, std::uint32_t count)
{
    // 0x4B008000 is 8388608 + 32768 as a float: adding the sample to its low bits gives
    // 8421376 + s exactly, without an integer-to-float conversion.
    const float scale = gain / 32767.0f;
    auto convert = [](std::int16_t s) {
        return std::bit_cast<float>(static_cast<std::uint32_t>(0x4B008000 + s)) - 8421376.0f;
    };
    std::uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        out[i] = convert(in[i]) * scale;
        out[i + 1] = convert(in[i + 1]) * scale;
        out[i + 2] = convert(in[i + 2]) * scale;
        out[i + 3] = convert(in[i + 3]) * scale;
    }
    for (; i < count; ++i)
        out[i] = convert(in[i]) * scale;
}

float ChannelAmplitude(float channelGain, float volume)
{
    return std::sqrt(std::clamp(channelGain * volume, 0.0f, 1.0f));
}

void MixVoices(GlobalData* global, std::uint32_t outputChannels, float* const* outputs, std::uint32_t frames,
               std::uint32_t outputRate)
{
    const bool muted = MuteCount().load(std::memory_order_relaxed) != 0;
    CriticalSection::Lock lock(global->voiceLock);

    const std::size_t area = static_cast<std::size_t>(kMaxStep) * frames;
    if (global->scratch16.size() < kMaxWaveChannels * area)
        global->scratch16.resize(kMaxWaveChannels * area);
    if (global->scratchFloat.size() < kMaxWaveChannels * area)
        global->scratchFloat.resize(kMaxWaveChannels * area);
    if (global->mixBuffer.size() < frames)
        global->mixBuffer.resize(frames);
    for (std::uint32_t c = 0; c < outputChannels; ++c)
        std::fill_n(outputs[c], frames, 0.0f);

    DataStack::Allocation shortAreas(sizeof(std::int16_t*) * kMaxWaveChannels, alignof(std::int16_t*));
    DataStack::Allocation floatAreas(sizeof(float*) * kMaxWaveChannels, alignof(float*));
    auto** in16 = static_cast<std::int16_t**>(shortAreas.Get());
    auto** inFloat = static_cast<float**>(floatAreas.Get());
    for (std::uint32_t c = 0; c < kMaxWaveChannels; ++c) {
        in16[c] = global->scratch16.data() + c * area;
        inFloat[c] = global->scratchFloat.data() + c * area;
    }

    const float master = muted ? 0.0f : kMasterGain;
    float* mix = global->mixBuffer.data();
    for (Voice* voice = global->activeHead; voice; voice = voice->next) {
        if (voice->pauseCount > 0)
            continue;
        const float ratio = static_cast<float>(voice->sourceRate) * voice->pitch / static_cast<float>(outputRate);
        const std::uint32_t channels = voice->channels;
        for (std::uint32_t c = 0; c < channels; ++c)
            voice->resamplers[c].SetStep(ratio);
        const std::uint32_t wanted =
            channels ? std::min(voice->resamplers[0].FramesNeeded(frames), kMaxStep * frames) : 0;
        const std::uint32_t got = voice->Decode(*global, in16, wanted);
        const float volume = std::atomic_ref<float>(voice->volume).load(std::memory_order_relaxed);
        for (std::uint32_t c = 0; c < channels; ++c) {
            ConvertS16ToFloat(inFloat[c], in16[c], 1.0f, got);
            Scale(inFloat[c], ChannelAmplitude(voice->channelGain[c], volume), got);
        }
        for (std::uint32_t c = 0; c < channels; ++c) {
            voice->resamplers[c].Process(inFloat[c], got, mix, frames);
            if (channels == 1) {
                for (std::uint32_t o = 0; o < outputChannels; ++o)
                    AddScaled(outputs[o], mix, master, frames);
            } else {
                AddScaled(outputs[c % outputChannels], mix, master, frames);
            }
        }
    }

    bool freed = false;
    for (HandleSlot* slot = global->activeSlotHead; slot;) {
        HandleSlot* next = slot->next;
        if (slot->voice->IsFinished()) {
            FreeHandleSlot(*global, slot);
            freed = true;
        }
        slot = next;
    }
    lock.Unlock();
    if (freed)
        ScheduleDeferredReleases();
}

}  // namespace Ostrel::Audio
