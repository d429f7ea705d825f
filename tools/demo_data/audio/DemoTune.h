#pragma once

#include <cstdint>
#include <vector>

#include "wave/WaveWriter.h"

// A mono wave (22050 Hz, one segment, ADPCM unless another codec is given) of the notes (Hz, 0 a
// rest) of equal length, each with a short fade, looping; loudness 1 is about a third of full
// scale.
std::vector<std::uint8_t> DemoTune(const std::vector<float>& notes, float seconds_per_note, float loudness,
                                   wavekit::Codec codec = wavekit::Codec::Adpcm);
