/*
 * Synthesises a melody as one run of mono 16-bit samples, note after note, and hands the buffer to
 * the encoder with the chosen codec.
 */
#include "audio/DemoTune.h"

#include <algorithm>
#include <cmath>

#include "wave_vorbis/VorbisEncoder.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr std::uint32_t kRate = 22050;

}  // namespace

std::vector<std::uint8_t> DemoTune(const std::vector<float>& notes, float seconds_per_note, float loudness,
                                   wavekit::Codec codec)
{
    const std::size_t note_frames = std::size_t(kRate * seconds_per_note);
    std::vector<std::int16_t> frames;
    for (const float note : notes) {
        for (std::size_t i = 0; i < note_frames; ++i) {
            const float t = float(i) / float(kRate);
            // Rises over the first 200 frames (about 9 ms) and falls over the last 800, so that
            // neighbouring notes meet near zero without a click.
            const float envelope = std::min({1.0f, float(i) / 200.0f, float(note_frames - i) / 800.0f});
            const float wave = note > 0 ? std::sin(2 * kPi * note * t) + 0.3f * std::sin(4 * kPi * note * t) : 0.0f;
            // Rests push zeros too, which keeps the beat. Peaks reach about 13600 at loudness 1,
            // so 16 bits hold up to about 2.4.
            frames.push_back(static_cast<std::int16_t>(12000 * loudness * envelope * wave));
        }
    }
    return wavekit::EncodeWave(frames, 1, kRate, codec, 0);
}
