#include "Audio/Mixer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>

#include "Audio/DeferredRelease.h"
#include "Audio/GlobalData.h"
#include "Audio/Sound.h"
#include "Audio/Voice.h"
#include "Win/Thread/DataStack.h"

namespace Ostrel::Audio {
namespace {

// The most input frames a voice supplies per output frame.
constexpr std::uint32_t kMaxStep = 8;

// 0x4B008000 is 8388608 + 32768 as a float: adding the sample to its low bits gives
// 8421376 + s exactly, without an integer-to-float conversion.
inline float S16AsFloat(std::int16_t s)
{
    return std::bit_cast<float>(static_cast<std::uint32_t>(0x4B008000 + s)) - 8421376.0f;
}

// A voice channel's samples as floats at its amplitude, rounded as converting at full scale
// and then scaling would round them.
void ConvertAtAmplitude(float* out, const std::int16_t* in, float amplitude, std::uint32_t count)
{
    const float scale = 1.0f / 32767.0f;
    for (std::uint32_t i = 0; i < count; ++i)
        out[i] = S16AsFloat(in[i]) * scale * amplitude;
}

void AddTo(float* out, const float* in, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
        out[i] += in[i];
}

// Resamples a voice's channels into the outputs at the master amplitude: a mono voice once into
// `mono` and from there into every output, channel c of a wider one straight into output c
// modulo the outputs. Each output sample receives its voice's channels in channel order. Kept
// out of the voice loop, whose values would otherwise crowd the per-frame loops' registers.
[[gnu::noinline]] void ResampleInto(Voice& voice, const float* const* in, std::uint32_t inCount,
                                    std::uint32_t outputChannels, float* const* outputs, std::uint32_t frames,
                                    float master, float* mono)
{
    // The emits index from pointers to their block: an index o + k could wrap, to the
    // vectoriser's eyes, and keep it from the loops.
    switch (voice.channels) {
    case 1:
        if (outputChannels == 2) {
            // The usual output: both sides take the sample as it is made, with no second pass.
            float* const left = outputs[0];
            float* const right = outputs[1];
            Resampler::ProcessTogether<1>(voice.resamplers, in, inCount, frames,
                                          [=](std::uint32_t o, std::uint32_t n, const float* const* samples) {
                                              const float* const sample = samples[0];
                                              float* const l = left + o;
                                              float* const r = right + o;
                                              for (std::uint32_t k = 0; k < n; ++k) {
                                                  const float s = master * sample[k];
                                                  l[k] += s;
                                                  r[k] += s;
                                              }
                                          });
            break;
        }
        Resampler::ProcessTogether<1>(voice.resamplers, in, inCount, frames,
                                      [=](std::uint32_t o, std::uint32_t n, const float* const* samples) {
                                          const float* const sample = samples[0];
                                          float* const m = mono + o;
                                          for (std::uint32_t k = 0; k < n; ++k)
                                              m[k] = master * sample[k];
                                      });
        for (std::uint32_t k = 0; k < outputChannels; ++k)
            AddTo(outputs[k], mono, frames);
        break;
    case 2: {
        float* const first = outputs[0];
        float* const second = outputs[1 % outputChannels];
        Resampler::ProcessTogether<2>(voice.resamplers, in, inCount, frames,
                                      [=](std::uint32_t o, std::uint32_t n, const float* const* samples) {
                                          const float* const a = samples[0];
                                          const float* const b = samples[1];
                                          float* const x = first + o;
                                          float* const y = second + o;
                                          if (x == y) {
                                              // One output: it takes the first channel, then the second.
                                              for (std::uint32_t k = 0; k < n; ++k)
                                                  x[k] = x[k] + master * a[k] + master * b[k];
                                              return;
                                          }
                                          for (std::uint32_t k = 0; k < n; ++k) {
                                              x[k] += master * a[k];
                                              y[k] += master * b[k];
                                          }
                                      });
        break;
    }
    default:
        for (std::uint32_t c = 0; c < voice.channels; ++c) {
            float* const output = outputs[c % outputChannels];
            Resampler::ProcessTogether<1>(&voice.resamplers[c], &in[c], inCount, frames,
                                          [=](std::uint32_t o, std::uint32_t n, const float* const* samples) {
                                              const float* const sample = samples[0];
                                              float* const out = output + o;
                                              for (std::uint32_t k = 0; k < n; ++k)
                                                  out[k] += master * sample[k];
                                          });
        }
    }
}

}  // namespace

void ConvertS16ToFloat(float* out, const std::int16_t* in, float gain, std::uint32_t count)
{
    const float scale = gain / 32767.0f;
    for (std::uint32_t i = 0; i < count; ++i)
        out[i] = S16AsFloat(in[i]) * scale;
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
    if (global->monoMix.size() < frames)
        global->monoMix.resize(frames);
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
        for (std::uint32_t c = 0; c < channels; ++c)
            ConvertAtAmplitude(inFloat[c], in16[c], ChannelAmplitude(voice->channelGain[c], volume), got);
        ResampleInto(*voice, inFloat, got, outputChannels, outputs, frames, master, global->monoMix.data());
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
