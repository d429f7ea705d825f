// The ADPCM decoders over any state, any data and any starting frame: the output stays in range
// and decoding a run in two pieces gives what one call gives.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Audio/Adpcm.h"

using namespace Ostrel::Audio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kHead = 6 + 6 + 32 + 4;
    if (size < kHead + 1)
        return 0;
    AdpcmState ima;
    DspAdpcmState dsp;
    std::int16_t coefficients[16];
    std::uint16_t start16, split16;
    std::memcpy(&ima, data, 4);
    std::memcpy(&dsp, data + 4, 6);
    std::memcpy(coefficients, data + 10, 32);
    std::memcpy(&start16, data + 42, 2);
    std::memcpy(&split16, data + 44, 2);
    const std::vector<std::uint8_t> codes(data + kHead, data + size);

    // Frames the data holds from the start frame on, for each codec.
    const std::uint32_t imaFrames = static_cast<std::uint32_t>(codes.size() * 2);
    const std::uint32_t dspFrames = static_cast<std::uint32_t>(codes.size() / 8 * 14);
    const std::uint32_t imaStart = imaFrames ? start16 % imaFrames : 0;
    const std::uint32_t dspStart = dspFrames ? start16 % dspFrames : 0;
    const std::uint32_t imaCount = imaFrames - imaStart;
    const std::uint32_t dspCount = dspFrames - dspStart;

    std::vector<std::int16_t> whole(imaCount), pieces(imaCount);
    AdpcmState one = ima, two = ima;
    std::int16_t* dst = whole.data();
    DecodeAdpcm(&one, &dst, 1, imaStart, imaCount, 8, codes.data());
    const std::uint32_t split = imaCount ? split16 % imaCount : 0;
    dst = pieces.data();
    DecodeAdpcm(&two, &dst, 1, imaStart, split, 8, codes.data());
    dst = pieces.data() + split;
    DecodeAdpcm(&two, &dst, 1, imaStart + split, imaCount - split, 8, codes.data());
    if (whole != pieces || (one.stepIndex & 0xFF) > kAdpcmMaxStepIndex)
        std::abort();

    std::vector<std::int16_t> dspOut(dspCount);
    DecodeDspAdpcm(coefficients, dsp, codes.data(), dspStart, dspCount, dspOut.data());
    for (std::int16_t sample : dspOut)
        if (sample < -32767)
            std::abort();
    return 0;
}
