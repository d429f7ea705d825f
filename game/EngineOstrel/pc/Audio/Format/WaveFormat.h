#pragma once
// The ".wave" layout, read in place: a 20-byte header and a table of 16-byte segment records.
// All integers are little-endian except the Vorbis block length.

#include <cstddef>
#include <cstdint>

namespace Ostrel::Audio {

enum class WaveCodec : std::uint8_t { S16le = 0, S16be = 1, Adpcm = 2, DspAdpcm = 3, Vorbis = 4, Mp3 = 5 };

struct CodecInfo {
    const char* name;
    bool isStream;
};
inline constexpr std::uint32_t kCodecCount = 6;
extern const CodecInfo CodecTable[kCodecCount];

// "unknown" for a code beyond the table.
const char* CodecName(std::uint32_t code);
bool IsStreamCodec(std::uint32_t code);

inline constexpr std::uint32_t kMaxWaveChannels = 8;
inline constexpr std::uint32_t kMaxWaveSampleRate = 384000;
// Segments queued for playing at once across all voices: a wave with more cannot be played.
inline constexpr std::uint32_t kQueueEntryCount = 1536;
inline constexpr std::size_t kWaveHeaderBytes = 20;
inline constexpr std::size_t kSegmentRecordBytes = 16;

inline std::uint16_t ReadU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint32_t ReadU32(const std::uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline std::uint32_t ReadU32BigEndian(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// One segment record of a loaded wave.
struct SegmentView {
    const std::uint8_t* file;
    const std::uint8_t* record;

    std::uint8_t Codec() const { return record[0]; }
    bool Interleaved() const { return record[1] != 0; }
    std::uint32_t Frames() const { return ReadU32(record + 4); }
    const std::uint8_t* InitialState() const { return file + ReadU32(record + 8); }
    // Channel c's coded data.
    const std::uint8_t* ChannelData(std::uint32_t c) const
    {
        return file + ReadU32(file + ReadU32(record + 12) + 4 * c);
    }
    // A Vorbis segment's Ogg stream and its length.
    const std::uint8_t* StreamData() const { return ChannelData(0) + 4; }
    std::uint32_t StreamBytes() const { return ReadU32BigEndian(ChannelData(0)); }
};

// Checks that every offset, count and size of the file stays inside it and that the header and
// codec states are within their tables. Returns null for a good file, else what is wrong.
const char* CheckWave(const std::uint8_t* data, std::size_t size);

}  // namespace Ostrel::Audio
