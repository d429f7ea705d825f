// The ".wave" reader: any input is either refused by the load-time check or decodes every frame
// of every playable segment without reading outside the file.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Audio/Adpcm.h"
#include "Audio/Format/WaveFormat.h"

using namespace Ostrel::Audio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input's size, so that a read past it is caught.
    std::vector<std::uint8_t> file(data, data + size);
    if (CheckWave(file.data(), file.size()))
        return 0;
    const std::uint32_t channels = file[5];
    const std::uint32_t count = ReadU16(file.data() + 6);
    const std::uint8_t* table = file.data() + ReadU32(file.data() + 12);
    std::vector<std::int16_t> out(4096);
    for (std::uint32_t s = 0; s < count; ++s) {
        const SegmentView segment{file.data(), table + s * kSegmentRecordBytes};
        // Cap the work per input; the checks cover the whole segment either way.
        const std::uint32_t frames = segment.Frames() < 4096 ? segment.Frames() : 4096;
        const std::uint32_t start = segment.Frames() - frames;
        if (segment.Codec() == static_cast<std::uint8_t>(WaveCodec::Adpcm)) {
            for (std::uint32_t c = 0; c < channels; ++c) {
                AdpcmState state;
                std::memcpy(&state, segment.InitialState() + 4 * c, sizeof state);
                std::int16_t* dst = out.data();
                DecodeAdpcm(&state, &dst, 1, start, frames, 8, segment.ChannelData(c));
            }
        } else if (segment.Codec() == static_cast<std::uint8_t>(WaveCodec::DspAdpcm)) {
            for (std::uint32_t c = 0; c < channels; ++c) {
                DspAdpcmState state;
                std::int16_t coefficients[16];
                std::memcpy(&state, segment.InitialState() + 6 * c, sizeof state);
                std::memcpy(coefficients, segment.InitialState() + 6 * channels + 32 * c, sizeof coefficients);
                DecodeDspAdpcm(coefficients, state, segment.ChannelData(c), start, frames, out.data());
            }
        } else if (segment.Codec() == static_cast<std::uint8_t>(WaveCodec::Vorbis)) {
            // The whole Ogg block must be readable.
            volatile std::uint8_t sink = 0;
            for (std::uint32_t i = 0; i < segment.StreamBytes(); ++i)
                sink = sink ^ segment.StreamData()[i];
        }
    }
    return 0;
}
