// Writes kit-made Vorbis waves into a folder, as the fuzz target's first corpus: short ones, so
// that the fuzzer spends its time in the decoder rather than in long streams.

#include <cmath>
#include <string>
#include <vector>

#include "seed_folder.h"
#include "wave_vorbis/VorbisEncoder.h"

namespace {

// Two tones per channel, the second channel a fifth above the first.
std::vector<std::int16_t> Tones(std::uint32_t frames, unsigned channels, std::uint32_t rate)
{
    std::vector<std::int16_t> out;
    for (std::uint32_t f = 0; f < frames; ++f)
        for (unsigned c = 0; c < channels; ++c) {
            const double t = double(f) / rate;
            const double hz = 330.0 * (c ? 1.5 : 1.0);
            out.push_back(
                static_cast<std::int16_t>(9000 * std::sin(6.2831853 * hz * t) + 3000 * std::sin(31.4 * hz * t)));
        }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string folder = seed::Folder(argc, argv);
    using wavekit::Codec;
    seed::Write(folder, "mono.wave", wavekit::EncodeWave(Tones(2500, 1, 22050), 1, 22050, Codec::Vorbis, 0));
    seed::Write(folder, "stereo_segments.wave",
                wavekit::EncodeWave(Tones(3000, 2, 44100), 2, 44100, Codec::Vorbis, 1500));
    // An ADPCM segment before the Vorbis one, which the decoder thread never sees.
    const std::vector<std::int16_t> tones = Tones(2000, 1, 11025);
    wavekit::WaveWriter mixed(1, 11025);
    mixed.AddAdpcm(std::span(tones).first(500));
    mixed.AddVorbis(1500, wavekit::EncodeVorbis(tones.data() + 500, 1500, 1, 11025));
    seed::Write(folder, "mixed.wave", mixed.Build());
    return 0;
}
