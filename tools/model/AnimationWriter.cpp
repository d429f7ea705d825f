/*
 * Checks an animation and writes it as a record of bytes plus a list of the names it refers to.
 * WriteAnimation validates the counts, rate and events before it writes anything, then lays out
 * the header, track table, samples and event table in that order. Names stay out of the bytes:
 * each field is written as zero and its offset noted beside the text. Track channels are checked
 * while the flags are built, and the sample pass relies on that.
 */
#include "model/AnimationWriter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Win/Hash/Hash.h"
#include "bytes/ByteWriter.h"

namespace tools {
namespace {

// Tells whether a channel has a value for each frame (true) or one that holds throughout (false).
// The single value is tested first, so a one-frame animation counts as constant. An empty channel
// throws unless the frame count is 0 too.
template <std::size_t N>
bool PerFrame(const std::vector<std::array<float, N>>& values, const AnimationInput& input, const std::string& what)
{
    if (values.size() == 1)
        return false;
    if (values.size() == input.frameCount)
        return true;
    throw std::invalid_argument(what + " has " + std::to_string(values.size()) +
                                " values; it needs 1 or one per frame (" + std::to_string(input.frameCount) + ")");
}

template <std::size_t N>
void Floats(ByteWriter& out, const std::vector<std::array<float, N>>& values)
{
    for (const std::array<float, N>& value : values)
        for (float component : value)
            out.F32(component);
}

}  // namespace

float AnimationDuration(const AnimationInput& input)
{
    // Frames mark the ends of intervals, so 31 frames at 30 per second last 1 second. Below two
    // frames the rate is not used, and may be zero.
    return input.frameCount < 2 ? 0.0f : float(input.frameCount - 1) / input.framesPerSecond;
}

PooledRecord WriteAnimation(const AnimationInput& input)
{
    if (input.tracks.size() > 0xFFFF)
        throw std::invalid_argument("an animation holds at most 65535 tracks, not " +
                                    std::to_string(input.tracks.size()));
    // Runs before the duration is computed, since that divides by the rate. The finite test also
    // turns away NaN and infinity.
    if (input.frameCount >= 2 && !(std::isfinite(input.framesPerSecond) && input.framesPerSecond > 0))
        throw std::invalid_argument("an animation of " + std::to_string(input.frameCount) +
                                    " frames needs a positive rate");
    const float duration = AnimationDuration(input);
    std::vector<AnimationEventInput> events = input.events;
    for (const AnimationEventInput& event : events) {
        if (event.track >= input.tracks.size())
            throw std::invalid_argument("event \"" + event.name + "\" is on track " + std::to_string(event.track) +
                                        " of " + std::to_string(input.tracks.size()));
        // Written as a negated range so that a NaN time fails too. The end itself is excluded, so
        // an animation with no duration can hold no events.
        if (!(event.time >= 0 && event.time < duration))
            throw std::invalid_argument("event \"" + event.name + "\" at " + std::to_string(event.time) +
                                        " s is outside the animation's " + std::to_string(duration) + " s");
    }
    // Events are stored by time, and those at the same time keep the order they were given in.
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEventInput& a, const AnimationEventInput& b) { return a.time < b.time; });

    PooledRecord record;
    ByteWriter out;
    out.Zeros(8);
    out.U32(0);  // resolved flag
    out.U16(0);
    out.U16(std::uint16_t(input.tracks.size()));
    const std::size_t trackTable = out.Reserve32();
    out.U32(input.frameCount);
    out.F32(input.framesPerSecond);
    const std::size_t samples = out.Reserve32();
    out.U32(std::uint32_t(events.size()));
    const std::size_t eventTable = out.Reserve32();

    if (!input.tracks.empty()) {
        out.PatchHere32(trackTable);
        for (const AnimationTrack& track : input.tracks) {
            const std::string what = "track \"" + track.name + "\"";
            // One bit per channel, set when it has a value per frame: rotations and scales alone
            // give 2 + 4 = 6. The single | evaluates all four calls, so every channel's length is
            // checked.
            const std::uint8_t flags =
                std::uint8_t(PerFrame(track.positions, input, what + " positions") |
                             PerFrame(track.rotations, input, what + " rotations") << 1 |
                             PerFrame(track.scales, input, what + " scales") << 2 |
                             PerFrame(track.scaleOrientations, input, what + " scale orientations") << 3);
            // The offset must be taken before the zero is written, so that it points at the name's
            // own field.
            record.names.push_back({out.Offset32(), track.name});
            out.U32(0);
            out.U32(Ostrel::HashFileName(track.name.c_str()));
            out.Zeros(6);
            out.U8(flags);
            out.U8(0);
        }
        out.PatchHere32(samples);
        // Samples follow in track order with no offset per track, so where a track starts follows
        // from the frame count and the flags of the tracks before it. The channel order must match
        // the flag bits.
        for (const AnimationTrack& track : input.tracks) {
            Floats(out, track.positions);
            Floats(out, track.rotations);
            Floats(out, track.scales);
            Floats(out, track.scaleOrientations);
        }
    }
    // Without events the table's offset field is left unpatched, as the two track fields are
    // without tracks.
    if (!events.empty()) {
        out.PatchHere32(eventTable);
        for (const AnimationEventInput& event : events) {
            out.F32(event.time);
            out.U16(event.track);
            out.U16(0);
            record.names.push_back({out.Offset32(), event.name});
            out.U32(0);
        }
    }
    record.bytes = out.Take();
    return record;
}

}  // namespace tools
