// wave_convert: turns a sound file (WAV, or anything libsndfile reads) into a ".wave".
//
//   wave_convert [--codec adpcm|dsp-adpcm|vorbis] [--segment-frames N] INPUT OUTPUT

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include <sndfile.h>

#include "Audio/WaveFormat.h"
#include "wave_vorbis/VorbisEncoder.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: wave_convert [--codec adpcm|dsp-adpcm|vorbis] [--segment-frames N] INPUT OUTPUT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    wavekit::Codec codec = wavekit::Codec::Adpcm;
    std::uint32_t segmentFrames = 0;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--codec" && i + 1 < argc) {
            const std::string name = argv[++i];
            if (name == "adpcm")
                codec = wavekit::Codec::Adpcm;
            else if (name == "dsp-adpcm")
                codec = wavekit::Codec::DspAdpcm;
            else if (name == "vorbis")
                codec = wavekit::Codec::Vorbis;
            else
                return Usage();
        } else if (arg == "--segment-frames" && i + 1 < argc) {
            segmentFrames = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage();
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() != 2)
        return Usage();

    SF_INFO info{};
    SNDFILE* in = sf_open(paths[0].c_str(), SFM_READ, &info);
    if (!in) {
        std::fprintf(stderr, "wave_convert: cannot read \"%s\": %s\n", paths[0].c_str(), sf_strerror(nullptr));
        return 1;
    }
    if (info.channels < 1 || info.channels > 8) {
        std::fprintf(stderr, "wave_convert: \"%s\" has %d channels; a wave holds 1 to 8\n", paths[0].c_str(),
                     info.channels);
        sf_close(in);
        return 1;
    }
    if (info.samplerate < 1 || static_cast<std::uint32_t>(info.samplerate) > Ostrel::Audio::kMaxWaveSampleRate) {
        std::fprintf(stderr, "wave_convert: \"%s\" has %d frames a second; a wave plays 1 to %u\n", paths[0].c_str(),
                     info.samplerate, Ostrel::Audio::kMaxWaveSampleRate);
        sf_close(in);
        return 1;
    }
    std::vector<std::int16_t> frames(static_cast<std::size_t>(info.frames) * info.channels);
    const sf_count_t got = sf_readf_short(in, frames.data(), info.frames);
    sf_close(in);
    frames.resize(static_cast<std::size_t>(got) * info.channels);

    try {
        const std::vector<std::uint8_t> wave = wavekit::EncodeWave(
            frames, static_cast<unsigned>(info.channels), static_cast<std::uint32_t>(info.samplerate), codec,
            segmentFrames);
        std::ofstream out(paths[1], std::ios::binary);
        out.write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
        if (!out) {
            std::fprintf(stderr, "wave_convert: cannot write \"%s\"\n", paths[1].c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wave_convert: %s\n", e.what());
        return 1;
    }
    return 0;
}
