/*
 * Turns one animation of a loaded resource block into a small view object without copying its
 * data. Open checks the tables, names and event tracks, then fills pointers into the block, so the
 * accessors do plain offset reads with no checks of their own. The only thing built is the list of
 * sample pointers, one per track and channel. Since the view points into the block's memory, the
 * block must stay loaded as long as the view is used.
 */
#include "Gfx/Animation/AnimationRecord.h"

#include <cmath>
#include <string>

#include "Gfx/Resource/BlockBytes.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Format.h"

namespace Ostrel {

AnimationRecord AnimationRecord::Open(const ResourceFile& block, std::uint32_t animationIndex)
{
    const std::string where = FormatString("Animation %u of \"%s\"", animationIndex, block.Name());
    // The index test must come first, because the second test looks the index up. A record offset
    // of 0 marks an animation that the file lacks.
    if (animationIndex >= block.AnimationCount() || block.AnimationRecord(animationIndex) == 0)
        ThrowString(where + FormatString(" does not exist: the file has %u animations", block.AnimationCount()));
    const std::uint64_t size = block.Size();
    const std::uint64_t record = block.AnimationRecord(animationIndex);
    if (!Within(record, kRecordSize, size))
        ThrowString(where + " does not fit in the block");
    const std::uint8_t* fields = block.Base() + record;
    // Resolves an offset stored in the record to an address, checking that the whole range lies in
    // the block. Offsets count from the record, not from the block's start.
    auto table = [&](std::uint32_t field, std::uint64_t bytes, const std::string& what) {
        const std::uint32_t offset = LoadU32(fields + field);
        // An empty table may have any offset, even 0. The address returned is only a non-null
        // placeholder that is not read.
        if (bytes == 0)
            return block.Base() + record;
        if (offset == 0 || !Within(record + offset, bytes, size))
            ThrowString(where + " has its " + what + " outside the block");
        return block.Base() + record + offset;
    };

    AnimationRecord animation;
    animation.m_pool = reinterpret_cast<const char*>(block.Base() + LoadU32(block.Base() + 12));
    animation.m_trackCount = LoadU16(fields + 14);
    animation.m_frameCount = LoadU32(fields + 20);
    animation.m_framesPerSecond = LoadF32(fields + 24);
    animation.m_eventCount = LoadU32(fields + 32);
    // With fewer than two frames the rate is not checked and the duration stays 0.
    if (animation.m_frameCount >= 2) {
        if (!std::isfinite(animation.m_framesPerSecond) || animation.m_framesPerSecond <= 0)
            ThrowString(where + FormatString(" has %u frames at a rate of %f frames per second", animation.m_frameCount,
                                             animation.m_framesPerSecond));
        // There is one interval fewer than there are frames: 31 frames at 30 per second last 30 /
        // 30 = 1 second.
        animation.m_duration = float(animation.m_frameCount - 1) / animation.m_framesPerSecond;
    }

    // The track table is resolved before any sample size is computed, because channelBytes reads
    // the channel flags from it.
    animation.m_tracks = table(16, std::uint64_t(animation.m_trackCount) * kTrackSize,
                               FormatString("table of %u tracks", animation.m_trackCount));
    // In 64 bits: a 32-bit product of width and frame count can wrap to a size that fits.
    auto channelBytes = [&](std::uint32_t t, int c) -> std::uint64_t {
        return 4 * std::uint64_t(kChannelWidths[c]) * (animation.PerFrame(t, Channel(c)) ? animation.m_frameCount : 1);
    };
    // Sums the size of all samples first, so that a single range check covers them. With 10
    // frames, a per-frame rotation adds 4 * 4 * 10 = 160 bytes and a constant position 4 * 3 = 12.
    std::uint64_t bytes = 0;
    for (std::uint32_t t = 0; t < animation.m_trackCount; ++t) {
        if (!block.PoolTextEnds(LoadU32(animation.Track(t))))
            ThrowString(where + FormatString(" has track %u whose name does not end within the block", t));
        for (int c = 0; c < kChannelCount; ++c)
            bytes += channelBytes(t, c);
    }
    const std::uint8_t* samples = table(
        28, bytes, FormatString("samples of %u tracks over %u frames", animation.m_trackCount, animation.m_frameCount));
    // Channels vary in size, so their starts are found by walking the data in stored order.
    // Samples() relies on this push order: track 2, rotation is element 4 * 2 + 1 = 9.
    animation.m_samples.reserve(std::size_t(animation.m_trackCount) * kChannelCount);
    for (std::uint32_t t = 0; t < animation.m_trackCount; ++t) {
        for (int c = 0; c < kChannelCount; ++c) {
            animation.m_samples.push_back(samples);
            samples += channelBytes(t, c);
        }
    }

    animation.m_events = table(36, std::uint64_t(animation.m_eventCount) * kEventSize,
                               FormatString("table of %u events", animation.m_eventCount));
    for (std::uint32_t e = 0; e < animation.m_eventCount; ++e) {
        const std::uint8_t* entry = animation.m_events + kEventSize * e;
        if (LoadU16(entry + 4) >= animation.m_trackCount)
            ThrowString(where +
                        FormatString(" has event %u on track %u of %u", e, LoadU16(entry + 4), animation.m_trackCount));
        if (!block.PoolTextEnds(LoadU32(entry + 8)))
            ThrowString(where + FormatString(" has event %u whose name does not end within the block", e));
    }
    return animation;
}

const char* AnimationRecord::TrackName(std::uint32_t track) const
{
    return m_pool + LoadU32(Track(track));
}

std::uint32_t AnimationRecord::TrackNameId(std::uint32_t track) const
{
    return LoadU32(Track(track) + 4);
}

// Channel values double as bit numbers, so a flag byte of 5 means that position and scale vary per
// frame while the other two are constant.
bool AnimationRecord::PerFrame(std::uint32_t track, Channel channel) const
{
    return (Track(track)[14] >> int(channel)) & 1u;
}

AnimationRecord::Event AnimationRecord::GetEvent(std::uint32_t index) const
{
    const std::uint8_t* entry = m_events + kEventSize * index;
    return {LoadF32(entry), LoadU16(entry + 4), m_pool + LoadU32(entry + 8)};
}

}  // namespace Ostrel
