#pragma once
// The mixer: every playing voice rendered into the output device's planar float buffers, at the
// square root of its gain times volume, times the master amplitude.

#include <cstdint>

namespace Ostrel::Audio {

struct GlobalData;

inline constexpr float kMasterGain = 0.6f;

void MixVoices(GlobalData* global, std::uint32_t outputChannels, float* const* outputs, std::uint32_t frames,
               std::uint32_t outputRate);

// out[i] = in[i] x gain / 32767.
void ConvertS16ToFloat(float* out, const std::int16_t* in, float gain, std::uint32_t count);

// The amplitude of a channel: sqrt of (channel gain x volume) clamped to [0, 1].
float ChannelAmplitude(float channelGain, float volume);

}  // namespace Ostrel::Audio
