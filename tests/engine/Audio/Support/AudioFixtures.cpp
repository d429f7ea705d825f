/*
 * Builds sound data for the audio tests and measures how closely decoded samples match it. Sine
 * generates interleaved PCM, SnrDb and Rms reduce samples to one figure, and MakeVorbisWave turns
 * PCM into wave bytes by running an external converter on files under TempDir.
 */
#include "AudioFixtures.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <unistd.h>

#include "wave/WaveWriter.h"

namespace audiotest {

std::vector<std::int16_t> Sine(std::uint32_t frames, unsigned channels, std::uint32_t rate, double hz,
                               double amplitude)
{
    // Widening to size_t before the multiplication keeps the sample count from overflowing 32
    // bits.
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * channels);
    // At 48000 Hz with hz 1000, frame 12 is a quarter period for channel 0 and gives the full
    // amplitude, while channel 1, at 2000 Hz, is at its zero crossing. The amplitude must fit 16
    // bits.
    for (std::uint32_t f = 0; f < frames; ++f)
        for (unsigned c = 0; c < channels; ++c)
            out[f * channels + c] = static_cast<std::int16_t>(
                std::lround(amplitude * std::sin(2.0 * M_PI * hz * (c + 1) * f / rate)));
    return out;
}

double SnrDb(const std::vector<std::int16_t>& reference, const std::vector<std::int16_t>& decoded)
{
    double signal = 0.0;
    double noise = 0.0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        signal += double(reference[i]) * reference[i];
        // The at() call throws if the decoded data is shorter than the reference; extra decoded
        // samples are ignored.
        const double e = double(decoded.at(i)) - reference[i];
        noise += e * e;
    }
    // The floor on the noise keeps an exact match finite instead of dividing by zero.
    return 10.0 * std::log10(signal / std::max(noise, 1e-9));
}

double Rms(const std::int16_t* samples, std::size_t count)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    return count ? std::sqrt(sum / count) : 0.0;
}

std::string TempDir()
{
    static const std::string dir = [] {
        auto path = std::filesystem::temp_directory_path() / ("ostrel_audio_" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return dir;
}

std::vector<std::uint8_t> MakeVorbisWave(const std::vector<std::int16_t>& frames, unsigned channels,
                                         std::uint32_t rate, std::uint32_t segmentFrames)
{
    // The counter gives each call its own file names, so later fixtures don't overwrite earlier
    // ones.
    static int counter = 0;
    const std::string base = TempDir() + "/fixture" + std::to_string(++counter);
    {
        const std::vector<std::uint8_t> wav = wavekit::EncodeWav(frames, channels, rate);
        // The temporary stream closes at the end of this statement, so the file is fully written
        // before the converter opens it.
        std::ofstream(base + ".wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    }
    const std::string command = std::string(WAVE_CONVERT) + " --codec vorbis --segment-frames " +
                                std::to_string(segmentFrames) + " " + base + ".wav " + base + ".wave";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("wave_convert failed: " + command);
    std::ifstream in(base + ".wave", std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace audiotest
