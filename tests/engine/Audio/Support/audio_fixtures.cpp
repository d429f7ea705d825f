/*
 * Generates interleaved test PCM, measures decoded samples against it, and encodes it to Vorbis
 * wave bytes inside the test process, without touching the disk.
 */
#include "engine/Audio/Support/audio_fixtures.h"

#include <cmath>
#include <filesystem>

#include <unistd.h>

#include "wave_vorbis/VorbisEncoder.h"

namespace audiotest {

std::vector<std::int16_t> Sine(std::uint32_t frames, unsigned channels, std::uint32_t rate, double hz, double amplitude)
{
    // One sample per channel per frame; zero frames give an empty vector.
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * channels);
    for (std::uint32_t f = 0; f < frames; ++f)
        for (unsigned c = 0; c < channels; ++c)
            out[f * channels + c] =
                static_cast<std::int16_t>(std::lround(amplitude * std::sin(2.0 * M_PI * hz * (c + 1) * f / rate)));
    return out;
}

// Sums squared sample values and squared errors, then takes the ratio in dB: a reference of 1000
// decoded as 990 has signal 1000000 and noise 100, which is 40 dB. A decoded vector shorter than
// the reference throws from at().
double SnrDb(const std::vector<std::int16_t>& reference, const std::vector<std::int16_t>& decoded)
{
    double signal = 0.0;
    double noise = 0.0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        signal += double(reference[i]) * reference[i];
        const double e = double(decoded.at(i)) - reference[i];
        noise += e * e;
    }
    return 10.0 * std::log10(signal / std::max(noise, 1e-9));
}

// Samples 3 and -4 give the square root of 12.5, about 3.54. An empty range gives 0 rather than a
// division by zero.
double Rms(const std::int16_t* samples, std::size_t count)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    return count ? std::sqrt(sum / count) : 0.0;
}

std::string TempDir()
{
    // The static initializer runs once, and the process id in the name keeps test processes
    // running side by side apart.
    static const std::string dir = [] {
        auto path = std::filesystem::temp_directory_path() / ("ostrel_audio_" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return dir;
}

std::vector<std::uint8_t> MakeVorbisWave(const std::vector<std::int16_t>& frames, unsigned channels, std::uint32_t rate,
                                         std::uint32_t segmentFrames)
{
    return wavekit::EncodeWave(frames, channels, rate, wavekit::Codec::Vorbis, segmentFrames);
}

}  // namespace audiotest
