#pragma once
// Ostrel::Audio::Wave: one loaded ".wave" file, read in place and shared through a process-wide
// table, so that each data file is loaded at most once while it lives.

#include <cstdint>
#include <memory>
#include <string>

#include "Audio/Format/WaveFormat.h"
#include "Ostrel/core/Counted.h"
#include "Ostrel/core/Reference.h"

namespace Ostrel::Audio {

// The bytes of one wave file and what keeps them in memory. Two files are the same entry when
// their identities are equal (a data file's entry); the keeper holds the bytes.
struct WaveFile {
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    std::uint32_t nameHash = 0;
    std::string name;
    const void* identity = nullptr;
    std::shared_ptr<const void> keeper;
};

class Wave : public CountedHeader {
public:
    // Opens the data file by name and loads it; a missing file throws what opening it throws.
    static Reference<Wave> CreateByName(const char* name);
    // The cached wave of that file, or a new one. A file whose layout does not fit its size, or
    // whose channel count or adpcm step index lies outside the tables, throws
    // "Bad wave file \"%s\" - %s".
    static Reference<Wave> Create(WaveFile file);
    // The destroy callback of the last reference.
    static void Release(void* wave);

    const char* Name() const { return m_file.name.c_str(); }
    std::uint32_t Channels() const { return m_header[5]; }
    std::uint32_t SampleRate() const { return ReadU32(m_header + 16); }
    std::uint32_t SegmentCount() const { return ReadU16(m_header + 6); }
    std::uint32_t LoopStart() const { return ReadU16(m_header + 8); }
    std::uint32_t LoopEnd() const { return ReadU16(m_header + 10); }
    SegmentView Segment(std::uint32_t index) const { return {m_header, m_segments + index * kSegmentRecordBytes}; }
    // The codec of the last segment, 0 when there are none.
    std::uint32_t LastCodec() const { return SegmentCount() ? Segment(SegmentCount() - 1).Codec() : 0; }

    // Live waves in the table, for tests and tools.
    static std::uint32_t LiveCount();

    // Links within the wave's table bucket, under the wave lock.
    Wave* next = nullptr;
    Wave* previous = nullptr;

private:
    Wave() : CountedHeader(&Wave::Release, this) {}

    std::uint32_t m_key = 0;
    WaveFile m_file;
    const std::uint8_t* m_header = nullptr;
    const std::uint8_t* m_segments = nullptr;

    friend struct GlobalData;
};

}  // namespace Ostrel::Audio
