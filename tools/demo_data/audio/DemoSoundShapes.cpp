/*
 * Synthesises short mono sounds from sines and filtered noise. Each shape fills a buffer of floats
 * at whatever level its formula gives, and Wave then scales the buffer to a common peak and
 * encodes it as ADPCM, so factors inside a shape set only the balance of its parts. Hum and Hiss
 * are built so that their end meets their start; the one-shot shapes fade out instead.
 */
#include "audio/DemoSoundShapes.h"

#include <algorithm>
#include <cmath>

#include "wave/WaveWriter.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr std::uint32_t kRate = 22050;
// About a third of the 16-bit range, so a loudness of up to nearly 3 still fits a sample.
constexpr float kPeak = 11000.0f;

// At least one frame, so the shapes can divide by the buffer's size. The length must not be
// negative, as it becomes an unsigned count.
std::size_t FrameCount(float seconds)
{
    return std::max<std::size_t>(1, std::size_t(std::lround(float(kRate) * seconds)));
}

// The samples scaled so that their peak is kPeak times the loudness.
std::vector<std::uint8_t> Wave(const std::vector<float>& samples, float loudness)
{
    float peak = 0;
    for (const float sample : samples)
        peak = std::max(peak, std::abs(sample));
    // A silent or empty buffer has no peak to divide by and stays silent.
    const float scale = peak > 0 ? kPeak * loudness / peak : 0.0f;
    std::vector<std::int16_t> frames(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        frames[i] = std::int16_t(std::lround(samples[i] * scale));
    wavekit::WaveWriter writer(1, kRate);
    writer.AddAdpcm(frames);
    return writer.Build();
}

// White noise from a fixed seed, so that the kit writes the same bytes every time.
class Noise {
public:
    float Next()
    {
        // The state wraps at 32 bits by unsigned arithmetic. The low 8 bits, the least random of
        // such a generator, are dropped; the other 24 fit a float exactly and map to -1 up to just
        // below 1.
        m_state = m_state * 1664525u + 1013904223u;
        return float(m_state >> 8) / float(1u << 23) - 1.0f;
    }

private:
    std::uint32_t m_state = 0x2545f491u;
};

// The cutoff of the noise shapes: about 150 Hz at brightness 0 up to 9 kHz at 1.
float LowPassFactor(float brightness)
{
    // The cutoff grows by equal ratios, not equal steps: brightness 0.4 gives about 770 Hz, and a
    // smoothing factor of about 0.2 per sample.
    const float cutoff = 150.0f * std::pow(60.0f, std::clamp(brightness, 0.0f, 1.0f));
    return 1.0f - std::exp(-kTwoPi * cutoff / float(kRate));
}

// A band-pass filter that stays stable at any centre (a trapezoid-integrated state variable
// filter), for centres that move from sample to sample.
class BandPass {
public:
    float Next(float input, float centre_hz)
    {
        // The tangent grows without bound towards half the sample rate, so the centre is held to
        // 0.45 of the rate, about 9.9 kHz.
        const float g = std::tan(3.14159265f * std::min(centre_hz, 0.45f * float(kRate)) / float(kRate));
        constexpr float kDamping = 0.5f;
        const float a1 = 1.0f / (1.0f + g * (g + kDamping));
        const float a2 = g * a1;
        const float a3 = g * a2;
        const float v3 = input - m_low;
        const float band = a1 * m_band + a2 * v3;
        const float low = m_low + a2 * m_band + a3 * v3;
        // Both outputs must be worked out from the old state before either half of it is
        // overwritten.
        m_band = 2 * band - m_band;
        m_low = 2 * low - m_low;
        return band;
    }

private:
    float m_band = 0;
    float m_low = 0;
};

// The first few milliseconds rise from silence, so that no shape starts with a pop.
float Attack(std::size_t frame)
{
    return std::min(1.0f, float(frame) / 40.0f);
}

// One click, `time` seconds after it started: a decaying tone with a tick of noise.
float ClickAt(float time, float pitch_hz, float noise)
{
    return std::sin(kTwoPi * pitch_hz * time) * std::exp(-time / 0.006f) + 0.3f * noise * std::exp(-time / 0.002f);
}

}  // namespace

std::vector<std::uint8_t> Chirp(float from_hz, float to_hz, float seconds, float loudness)
{
    std::vector<float> samples(FrameCount(seconds));
    float phase = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float t = float(i) / float(samples.size());
        // The phase is summed sample by sample because the pitch moves. Multiplying the current
        // pitch by the elapsed time would overshoot: a sweep from 1200 to 1800 Hz would end near
        // 2400.
        phase += kTwoPi * (from_hz + (to_hz - from_hz) * t) / float(kRate);
        samples[i] = Attack(i) * (1.0f - t) * std::sin(phase);
    }
    return Wave(samples, loudness);
}

std::vector<std::uint8_t> Thump(float pitch_hz, float seconds)
{
    std::vector<float> samples(FrameCount(seconds));
    Noise noise;
    const float smoothing = LowPassFactor(0.4f);
    float phase = 0, puff = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float t = float(i) / float(samples.size());
        const float time = float(i) / float(kRate);
        // The tone sinks to half its pitch by the end. Its decay stretches with the length, while
        // the puff of noise fades by a fixed 15 ms constant however long the thump is.
        phase += kTwoPi * pitch_hz * (1.0f - 0.5f * t) / float(kRate);
        puff += smoothing * (noise.Next() - puff);
        samples[i] =
            Attack(i) * (std::exp(-6 * t) * (1.0f - t) * std::sin(phase) + 2.0f * puff * std::exp(-time / 0.015f));
    }
    return Wave(samples, 1.0f);
}

std::vector<std::uint8_t> NoiseBurst(float brightness, float seconds)
{
    std::vector<float> samples(FrameCount(seconds));
    Noise noise;
    const float smoothing = LowPassFactor(brightness);
    float filtered = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float t = float(i) / float(samples.size());
        filtered += smoothing * (noise.Next() - filtered);
        samples[i] = Attack(i) * std::exp(-4 * t) * (1.0f - t) * filtered;
    }
    return Wave(samples, 1.0f);
}

std::vector<std::uint8_t> Swoosh(float from_hz, float to_hz, float seconds)
{
    std::vector<float> samples(FrameCount(seconds));
    Noise noise;
    BandPass band;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float t = float(i) / float(samples.size());
        // Squared, the swell starts and ends at silence with a gentle slope, so no Attack is
        // needed. Both frequencies must be above zero, since the sweep uses their ratio: from 400
        // to 1600 Hz it passes 800 halfway.
        const float swell = std::sin(3.14159265f * t);
        // An even sweep in pitch, not in hertz, as the ear hears it.
        samples[i] = swell * swell * band.Next(noise.Next(), from_hz * std::pow(to_hz / from_hz, t));
    }
    return Wave(samples, 1.0f);
}

std::vector<std::uint8_t> Click(float pitch_hz, float loudness)
{
    std::vector<float> samples(FrameCount(0.05f));
    Noise noise;
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = ClickAt(float(i) / float(kRate), pitch_hz, noise.Next());
    return Wave(samples, loudness);
}

std::vector<std::uint8_t> Rattle(float pitch_hz, float clicks_per_second, float seconds)
{
    std::vector<float> samples(FrameCount(seconds));
    // A whole number of clicks fills the buffer, so the spacing stays even when it loops: 6 per
    // second over 0.5 seconds is 3 clicks, 3675 frames apart.
    const std::size_t clicks = std::max<long>(1, std::lround(clicks_per_second * seconds));
    const float frames_per_click = float(samples.size()) / float(clicks);
    Noise noise;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::size_t click = std::size_t(float(i) / frames_per_click);
        const float time = (float(i) - float(click) * frames_per_click) / float(kRate);
        // Clicks of uneven strength, as parts that knock together.
        const float strength = 0.6f + 0.4f * float((click * 7) % 5) / 4.0f;
        samples[i] = strength * ClickAt(time, pitch_hz, noise.Next());
    }
    return Wave(samples, 1.0f);
}

std::vector<std::uint8_t> Hum(float pitch_hz, float wobble_hz, float seconds, float loudness)
{
    std::vector<float> samples(FrameCount(seconds));
    // Rounded to whole periods so that the tone and its two overtones join at the loop point:
    // 100.3 Hz over 0.5 seconds becomes 50 periods, heard as 100 Hz. A wobble of less than half a
    // cycle rounds to none and leaves a steady level.
    const float periods = float(std::max<long>(1, std::lround(pitch_hz * seconds)));
    const float wobbles = float(std::lround(wobble_hz * seconds));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float t = float(i) / float(samples.size());
        const float tone = std::sin(kTwoPi * periods * t) + 0.4f * std::sin(kTwoPi * 2 * periods * t) +
                           0.2f * std::sin(kTwoPi * 3 * periods * t);
        samples[i] = tone * (0.7f + 0.3f * std::sin(kTwoPi * wobbles * t));
    }
    return Wave(samples, loudness);
}

std::vector<std::uint8_t> Hiss(float brightness, float seconds)
{
    std::vector<float> noise(FrameCount(seconds));
    Noise source;
    // The noise is stored, not drawn as it is filtered, because both passes must see the same
    // samples.
    for (float& sample : noise)
        sample = source.Next();
    // Filtered round the loop twice, keeping the second pass: the filter enters it in the state
    // the end leaves, so the end flows into the start.
    const float smoothing = LowPassFactor(brightness);
    std::vector<float> samples(noise.size());
    float filtered = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < noise.size(); ++i) {
            filtered += smoothing * (noise[i] - filtered);
            samples[i] = filtered;
        }
    return Wave(samples, 0.7f);
}

std::vector<std::uint8_t> Murmur(float pitch_hz, unsigned syllables)
{
    const std::size_t per = FrameCount(0.16f);
    std::vector<float> samples(per * syllables);
    float phase = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::size_t syllable = i / per;
        const float t = float(i % per) / float(per);
        // Successive syllables start 0, 7.5, 15, 3.75 and 11.25 percent above the base pitch, then
        // repeat, and each sinks by a tenth as it goes.
        const float pitch = pitch_hz * (1.0f + 0.15f * float((syllable * 7) % 5) / 4.0f) * (1.0f - 0.1f * t);
        phase += kTwoPi * pitch / float(kRate);
        // The envelope is zero where syllables meet, which hides the jump in pitch. Every fourth
        // one is quieter, like a pause between words.
        const float envelope = std::sin(3.14159265f * t) * (syllable % 4 == 3 ? 0.3f : 1.0f);
        samples[i] = envelope * (std::sin(phase) + 0.4f * std::sin(2 * phase) + 0.2f * std::sin(3 * phase));
    }
    return Wave(samples, 0.85f);
}
