#pragma once
// The shapes the kit's effect sounds are made of. Each gives a mono wave (22050 Hz, ADPCM)
// scaled to the same peak times the loudness, so that effects of every shape sit together.

#include <cstdint>
#include <vector>

// A tone sliding from one pitch to another and fading out: rising for a jump or a pick-up,
// falling for a death or a fall.
std::vector<std::uint8_t> Chirp(float from_hz, float to_hz, float seconds, float loudness = 1.0f);

// A dull knock: a low tone dropping an octave under a fast decay, with a puff of noise at its
// start (a landing, a punch, something heavy hitting the floor).
std::vector<std::uint8_t> Thump(float pitch_hz, float seconds);

// Noise with a sharp start and a decay; brightness from 0, a rumble (an explosion), to 1, a
// hiss (breaking glass). Short ones are hits.
std::vector<std::uint8_t> NoiseBurst(float brightness, float seconds);

// Noise through a narrow band whose centre sweeps from one pitch to another, swelling and then
// fading: a swing, a throw, air rushing through a duct.
std::vector<std::uint8_t> Swoosh(float from_hz, float to_hz, float seconds);

// A click of a twentieth of a second at a pitch: a button, an interaction, a footstep
// (soft, low).
std::vector<std::uint8_t> Click(float pitch_hz, float loudness);

// Clicks at a steady rate: a ratchet, gears, a chatter. The rate is rounded to a whole number
// of clicks over the time, so that the sound also loops without a seam.
std::vector<std::uint8_t> Rattle(float pitch_hz, float clicks_per_second, float seconds);

// A seamless loop: a tone with its octave and twelfth, swelling and ebbing wobble_hz times a
// second (0: steady; fast: a buzz). Pitch and wobble are rounded to whole periods of the loop.
std::vector<std::uint8_t> Hum(float pitch_hz, float wobble_hz, float seconds, float loudness = 0.8f);

// A seamless loop of noise, brightness as for NoiseBurst: steam, rushing air.
std::vector<std::uint8_t> Hiss(float brightness, float seconds);

// Syllables of a voice around its pitch: a murmur that sounds like speech from afar.
std::vector<std::uint8_t> Murmur(float pitch_hz, unsigned syllables);
