// AnimationInstance::GetEvents: the events of a time window, walked over the animation's time
// line one pass at a time.

#include <cmath>

#include "Gfx/Animation/AnimationInstance.h"
#include "Win/Os/Trace.h"

namespace Ostrel {

std::uint32_t AnimationInstance::FirstEventFrom(float time) const
{
    const AnimationRecord& record = m_animation->GetRecord();
    std::uint32_t index = 0;
    while (index < record.EventCount() && record.GetEvent(index).time < time)
        ++index;
    return index;
}

int AnimationInstance::GetEvents(float from, float to, AnimationEvent* out, std::uint32_t max)
{
    if (!m_animation || !(m_animation->GetDuration() > 0) || m_animation->GetRecord().EventCount() == 0)
        return 0;
    if (!std::isfinite(from) || !std::isfinite(to))
        return 0;
    const AnimationRecord& record = m_animation->GetRecord();
    const Rig& rig = **m_pose->GetRig();
    const std::uint32_t events = record.EventCount();
    const float duration = m_animation->GetDuration();
    const float length = to - from;
    const float start = std::fmod(from, duration);
    const float end = std::fmod(to, duration);
    std::uint32_t cursor = start == m_lastWindowEnd ? m_eventCursor : FirstEventFrom(start);

    std::uint32_t written = 0;
    bool dropped = false;
    float t = start, base = from, remaining = length;
    while (remaining > 0) {
        const float span = duration - t;
        float segmentEnd;
        if (span > remaining) {
            segmentEnd = end;
            remaining = 0;
        } else {
            segmentEnd = t + span;
            remaining -= span;
        }
        const std::uint32_t writtenBefore = written;
        while (cursor < events) {
            const AnimationRecord::Event event = record.GetEvent(cursor);
            if (!(event.time < segmentEnd))
                break;
            if (event.time >= t) {
                if (written < max)
                    out[written++] = {rig.FindBoneById(record.TrackNameId(event.track)), event.name,
                                      base + (event.time - t)};
                else
                    dropped = true;
            }
            if (++cursor == events) {
                cursor = 0;
                break;
            }
        }
        if (remaining == 0)
            break;
        // Every further whole pass repeats this one: once a pass from 0 has written nothing
        // or the buffer is full, the passes left can add nothing, so the walk goes straight to
        // where the window ends. A long window costs at most max + 2 passes.
        if (t == 0 && (written == writtenBefore || written == max)) {
            cursor = FirstEventFrom(end);
            if (written != writtenBefore && (remaining >= duration || cursor > 0))
                dropped = true;
            if (cursor == events)
                cursor = 0;
            break;
        }
        base += segmentEnd - t;
        t = 0;
        cursor = 0;
    }
    if (dropped)
        Trace("AnimationInstance::GetEvents(%f, %f) left out events past its maximum of %u\n", from, to, max);
    m_eventCursor = cursor;
    m_lastWindowEnd = end;
    return int(written);
}

}  // namespace Ostrel
