#pragma once
// Vorbis segments for ".wave" files, encoded with libvorbisenc.

#include <cstdint>
#include <span>
#include <vector>

#include "wave/WaveWriter.h"

namespace wavekit {

// An Ogg Vorbis stream of the interleaved frames; it decodes to exactly `frameCount` frames.
std::vector<std::uint8_t> EncodeVorbis(const std::int16_t* interleaved, std::size_t frameCount, unsigned channels,
                                       std::uint32_t sampleRate, float quality = 0.4f);

// The converter's split: frames cut into segments of at most `segmentFrames` (all in one when
// 0), each encoded with `codec`.
std::vector<std::uint8_t> EncodeWave(std::span<const std::int16_t> frames, unsigned channels, std::uint32_t sampleRate,
                                     Codec codec, std::uint32_t segmentFrames);

}  // namespace wavekit
