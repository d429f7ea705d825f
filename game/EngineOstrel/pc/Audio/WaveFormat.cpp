/*
 * Maps codec codes to their names and kinds, and checks a wave's bytes before Wave reads them in
 * place. CheckWave works from the header to the segment table and then to each segment's own
 * tables and data, testing an offset with Fits before following it. It returns the first problem
 * as text, or null when there is none.
 */
#include "Audio/Format/WaveFormat.h"

#include "Audio/Adpcm.h"

namespace Ostrel::Audio {

// Indexed by the codec code stored in the file, so the order of the entries is part of the format.
const CodecInfo CodecTable[kCodecCount] = {{"s16le", false},     {"s16be", false}, {"adpcm", false},
                                           {"dsp-adpcm", false}, {"vorbis", true}, {"mp3", true}};

const char* CodecName(std::uint32_t code)
{
    return code < kCodecCount ? CodecTable[code].name : "unknown";
}

bool IsStreamCodec(std::uint32_t code)
{
    return code < kCodecCount && CodecTable[code].isStream;
}

namespace {

// Comparing with size - offset avoids a sum that could overflow, and the first test keeps that
// difference from wrapping. For size 100 and offset 90, a length of 10 fits and 11 does not.
bool Fits(std::size_t size, std::uint64_t offset, std::uint64_t length)
{
    return offset <= size && length <= size - offset;
}

}  // namespace

const char* CheckWave(const std::uint8_t* data, std::size_t size)
{
    if (size < kWaveHeaderBytes)
        return "the header is cut short";
    const std::uint32_t channels = data[5];
    if (channels < 1 || channels > kMaxWaveChannels)
        return "the channel count is not 1 to 8";
    const std::uint32_t count = ReadU16(data + 6);
    const std::uint32_t table = ReadU32(data + 12);
    if (!Fits(size, table, std::uint64_t{count} * kSegmentRecordBytes))
        return "the segment table lies outside the file";
    // A voice sizes its stream's ring from the rate: half a second of frames.
    if (count != 0 && (ReadU32(data + 16) == 0 || ReadU32(data + 16) > kMaxWaveSampleRate))
        return "the sample rate is not 1 to 384000";

    // Becomes true only inside the loop, so count is at least 1 when the last check computes count
    // - 1.
    bool hasStream = false;
    for (std::uint32_t s = 0; s < count; ++s) {
        const std::uint8_t* record = data + table + s * kSegmentRecordBytes;
        const std::uint32_t codec = record[0];
        const std::uint64_t frames = ReadU32(record + 4);
        const std::uint32_t state = ReadU32(record + 8);
        const std::uint32_t channelTable = ReadU32(record + 12);
        // Codecs the system cannot play stop the process when a voice reaches them; their data
        // is never read, so it is not checked.
        if (codec != static_cast<std::uint32_t>(WaveCodec::Adpcm) &&
            codec != static_cast<std::uint32_t>(WaveCodec::DspAdpcm) &&
            codec != static_cast<std::uint32_t>(WaveCodec::Vorbis)) {
            // An unplayable stream codec such as mp3 still counts here, so the rule about the last
            // segment covers it too.
            hasStream = hasStream || IsStreamCodec(codec);
            continue;
        }
        if (frames == 0)
            return "a segment has no frames";
        // Vorbis keeps its channels together in one block and needs one table entry; the adpcm
        // codecs have one entry per channel.
        const std::uint32_t tableEntries = codec == static_cast<std::uint32_t>(WaveCodec::Vorbis) ? 1 : channels;
        if (!Fits(size, channelTable, std::uint64_t{tableEntries} * 4))
            return "a channel table lies outside the file";
        SegmentView view{data, record};
        if (codec == static_cast<std::uint32_t>(WaveCodec::Adpcm)) {
            if (!Fits(size, state, std::uint64_t{channels} * 4))
                return "an adpcm state lies outside the file";
            for (std::uint32_t c = 0; c < channels; ++c) {
                // Only the low byte of the state's second 16-bit word is the step index; the high
                // byte is ignored.
                if ((ReadU16(data + state + 4 * c + 2) & 0xFF) > kAdpcmMaxStepIndex)
                    return "an adpcm step index is outside the step table";
                // Two samples share a byte, rounded up: 5 frames need (5 + 1) / 2 = 3 bytes.
                if (!Fits(size, ReadU32(data + channelTable + 4 * c), (frames + 1) / 2))
                    return "adpcm channel data lies outside the file";
            }
        } else if (codec == static_cast<std::uint32_t>(WaveCodec::DspAdpcm)) {
            if (!Fits(size, state, std::uint64_t{channels} * (6 + 32)))
                return "a dsp-adpcm state lies outside the file";
            // Rounded up to whole codec frames: a single sample past a full one takes another
            // kDspAdpcmFrameBytes.
            const std::uint64_t bytes =
                (frames + kDspAdpcmFrameSamples - 1) / kDspAdpcmFrameSamples * kDspAdpcmFrameBytes;
            for (std::uint32_t c = 0; c < channels; ++c)
                if (!Fits(size, ReadU32(data + channelTable + 4 * c), bytes))
                    return "dsp-adpcm channel data lies outside the file";
        } else {
            hasStream = true;
            // The stream's bytes begin 4 bytes into the block. The sum is made in 64 bits, so an
            // offset near the 32-bit limit cannot wrap to a small one that would fit.
            const std::uint32_t block = ReadU32(data + channelTable);
            if (!Fits(size, block, 4) || !Fits(size, std::uint64_t{block} + 4, view.StreamBytes()))
                return "a vorbis block lies outside the file";
        }
    }
    // Only a wave that ends with a stream segment gets a decode stream to play its stream
    // segments through.
    if (hasStream && !IsStreamCodec(data[table + (count - 1) * kSegmentRecordBytes]))
        return "a stream segment is followed by segments of other codecs only";
    return nullptr;
}

}  // namespace Ostrel::Audio
