#pragma once
// An animation record of a resource block, read in place and checked once when opened: the
// track table, every track's samples and the event table lie within the block, every track and
// event name ends within the string pool, every event names a track, and an animation of two
// or more frames has a finite, positive rate.
//
// Animation record (offsets from the record): track count (u16) at 14, track table (16-byte
// entries) at 16, frame count at 20, frames per second (f32) at 24, sample data at 28, event
// count at 32, event table (12-byte entries) at 36. Track entry: name (string-pool offset) at
// 0, name id at 4, channel flags at 14 (bit 0 position, 1 rotation, 2 scale, 3 scale
// orientation: set = one value per frame, clear = one value). Samples: track after track, each
// its positions (3 f32), rotations (4 f32), scales (3 f32) and scale orientations (4 f32).
// Event entry: time (f32) at 0, track (u16) at 4, name (string-pool offset) at 8.

#include <cstdint>
#include <vector>

#include "Gfx/Resource/ResourceFile.h"

namespace Ostrel {

enum class Channel { Position, Rotation, Scale, ScaleOrientation };

class AnimationRecord {
public:
    static constexpr std::uint32_t kRecordSize = 40;
    static constexpr std::uint32_t kTrackSize = 16;
    static constexpr std::uint32_t kEventSize = 12;
    static constexpr int kChannelCount = 4;
    // Floats of one value of each channel.
    static constexpr std::uint32_t kChannelWidths[kChannelCount] = {3, 4, 3, 4};

    struct Event {
        float time;
        std::uint16_t track;
        const char* name;
    };

    AnimationRecord() = default;

    // Animation animationIndex of the block. Faults throw Ostrel::Exception
    // "Animation <i> of \"<file>\" ...".
    static AnimationRecord Open(const ResourceFile& block, std::uint32_t animationIndex);

    std::uint32_t TrackCount() const { return m_trackCount; }
    const char* TrackName(std::uint32_t track) const;
    std::uint32_t TrackNameId(std::uint32_t track) const;
    // Whether the channel holds one value per frame (else one value).
    bool PerFrame(std::uint32_t track, Channel channel) const;
    // The first value of a track's channel; per-frame values follow one another.
    const std::uint8_t* Samples(std::uint32_t track, Channel channel) const
    {
        return m_samples[kChannelCount * track + std::uint32_t(channel)];
    }

    std::uint32_t FrameCount() const { return m_frameCount; }
    float FramesPerSecond() const { return m_framesPerSecond; }
    // (frames - 1) / rate; 0 for fewer than two frames.
    float Duration() const { return m_duration; }

    std::uint32_t EventCount() const { return m_eventCount; }
    Event GetEvent(std::uint32_t index) const;

private:
    const std::uint8_t* Track(std::uint32_t track) const { return m_tracks + kTrackSize * track; }

    const char* m_pool = nullptr;
    std::uint32_t m_trackCount = 0;
    const std::uint8_t* m_tracks = nullptr;
    std::uint32_t m_frameCount = 0;
    float m_framesPerSecond = 0;
    float m_duration = 0;
    std::uint32_t m_eventCount = 0;
    const std::uint8_t* m_events = nullptr;
    std::vector<const std::uint8_t*> m_samples;
};

}  // namespace Ostrel
