/*
 * Cuts interleaved 16-bit samples into consecutive segments, encodes them all with one codec and
 * returns what the writer builds from them. The two ADPCM codecs receive the samples directly,
 * while Vorbis segments are encoded first and added together with their frame count.
 */
#include <algorithm>
#include <stdexcept>

#include "wave_vorbis/VorbisEncoder.h"

namespace wavekit {

std::vector<std::uint8_t> EncodeWave(std::span<const std::int16_t> frames, unsigned channels, std::uint32_t sampleRate,
                                     Codec codec, std::uint32_t segmentFrames)
{
    WaveWriter writer(channels, sampleRate);
    const std::size_t total = frames.size() / channels;
    // With 10 frames and a step of 4, the loop adds segments of 4, 4 and 2 frames.
    const std::size_t step = segmentFrames ? segmentFrames : (total ? total : 1);
    for (std::size_t start = 0; start < total; start += step) {
        const std::size_t count = std::min(step, total - start);
        const std::span<const std::int16_t> piece = frames.subspan(start * channels, count * channels);
        switch (codec) {
        case Codec::Adpcm:
            writer.AddAdpcm(piece);
            break;
        case Codec::DspAdpcm:
            writer.AddDspAdpcm(piece);
            break;
        case Codec::Vorbis:
            writer.AddVorbis(static_cast<std::uint32_t>(count),
                             EncodeVorbis(piece.data(), count, channels, sampleRate));
            break;
        default:
            throw std::invalid_argument("only adpcm, dsp-adpcm and vorbis can be encoded");
        }
    }
    return writer.Build();
}

}  // namespace wavekit
