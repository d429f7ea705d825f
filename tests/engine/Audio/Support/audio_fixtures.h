#pragma once
// Sound fixtures for the audio tests: generated PCM and waves built with the content kit, whose
// Vorbis encoder shares the test program with the engine's decoder.

#include <cstdint>
#include <string>
#include <vector>

namespace audiotest {

// Interleaved frames of a sine per channel (channel c at frequency hz x (c + 1)).
std::vector<std::int16_t> Sine(std::uint32_t frames, unsigned channels, std::uint32_t rate, double hz,
                               double amplitude = 12000.0);

// Signal-to-noise ratio in dB of `decoded` against `reference`.
double SnrDb(const std::vector<std::int16_t>& reference, const std::vector<std::int16_t>& decoded);
double Rms(const std::int16_t* samples, std::size_t count);

// A ".wave" of Vorbis segments of at most segmentFrames frames (one when 0).
std::vector<std::uint8_t> MakeVorbisWave(const std::vector<std::int16_t>& frames, unsigned channels, std::uint32_t rate,
                                         std::uint32_t segmentFrames = 0);

// A scratch directory of the test process, made on first use.
std::string TempDir();

}  // namespace audiotest
