/*
 * Encodes one channel of 16-bit sound to IMA ADPCM, four bits a sample. A first pass tries each
 * starting step index from 0 to 88 on up to 64 opening samples, and a second encodes the whole
 * channel from the best one. Both passes run the same coder, which takes each difference from the
 * value the decoder will hold, not from the previous input sample.
 */
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "Audio/Format/AdpcmTables.h"
#include "wave/Encoders.h"

namespace wavekit {
namespace {

using Ostrel::Audio::kIndexTable;
using Ostrel::Audio::kStepTable;

struct Coder {
    int predictor;
    int index;

    // Picks the code for one sample and moves the state exactly as the decoder will.
    int Encode(int sample)
    {
        const int step = kStepTable[index];
        int diff = sample - predictor;
        int code = 0;
        if (diff < 0) {
            code = 8;
            diff = -diff;
        }
        // With a step of 16 and a difference of 21, the first test takes 16, the rest of 5 fails
        // against 8 and passes against 4, so the code is 5.
        if (diff >= step) {
            code |= 4;
            diff -= step;
        }
        if (diff >= step >> 1) {
            code |= 2;
            diff -= step >> 1;
        }
        if (diff >= step >> 2)
            code |= 1;
        // The change is rebuilt from the code bits alone, all the decoder has: code 5 at step 16
        // gives 2 + 16 + 4 = 22, not 21.
        int delta = step >> 3;
        if (code & 4)
            delta += step;
        if (code & 2)
            delta += step >> 1;
        if (code & 1)
            delta += step >> 2;
        predictor = std::clamp(code & 8 ? predictor - delta : predictor + delta, -32768, 32767);
        index = std::clamp(index + kIndexTable[code], 0, static_cast<int>(std::size(kStepTable)) - 1);
        return code;
    }
};

}  // namespace

ImaChannel EncodeImaAdpcm(const std::int16_t* samples, std::size_t count, std::size_t stride)
{
    ImaChannel channel;
    channel.predictor = count ? samples[0] : 0;
    // The step index that tracks the opening samples best starts the channel.
    long long bestError = -1;
    for (int start = 0; start <= 88; ++start) {
        Coder coder{channel.predictor, start};
        long long error = 0;
        for (std::size_t i = 0; i < std::min<std::size_t>(count, 64); ++i) {
            coder.Encode(samples[i * stride]);
            error += std::llabs(static_cast<long long>(coder.predictor) - samples[i * stride]);
        }
        // Ties keep the lowest index; an empty channel has no error at all and so starts at 0.
        if (bestError < 0 || error < bestError) {
            bestError = error;
            channel.stepIndex = static_cast<std::uint8_t>(start);
        }
    }
    Coder coder{channel.predictor, channel.stepIndex};
    // An odd count leaves the last high nibble at zero: 5 samples take 3 bytes.
    channel.codes.assign((count + 1) / 2, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const int code = coder.Encode(samples[i * stride]);
        channel.codes[i / 2] |= static_cast<std::uint8_t>(i & 1 ? code << 4 : code);
    }
    return channel;
}

}  // namespace wavekit
