// AnimationInstance::GetEvents: the events of a time window. The time line repeats the clip
// once per pass; pass p holds each event at p x duration + its time, computed in double so that
// every (pass, event) position is found the same way wherever a window starts or ends. In
// (pass, event) order those positions never go down, so a window is one run of them.

#include <cmath>

#include "Gfx/Animation/AnimationInstance.h"
#include "Win/Os/Trace.h"

namespace Ostrel {

int AnimationInstance::GetEvents(float from, float to, AnimationEvent* out, std::uint32_t max)
{
    if (!m_animation || !(m_animation->GetDuration() > 0) || m_animation->GetRecord().EventCount() == 0)
        return 0;
    if (!std::isfinite(from) || !std::isfinite(to) || !(to > from))
        return 0;
    const AnimationRecord& record = m_animation->GetRecord();
    const Rig& rig = **m_pose->GetRig();
    const std::uint32_t events = record.EventCount();
    const float duration = m_animation->GetDuration();
    // Only events within [0, duration) lie on the time line; with none, no pass adds anything.
    auto onTimeLine = [&](float time) { return time >= 0 && time < duration; };
    bool any = false;
    for (std::uint32_t e = 0; e < events && !any; ++e)
        any = onTimeLine(record.GetEvent(e).time);
    if (!any)
        return 0;

    // A window that starts where the last one ended goes on from where that one stopped;
    // another starts a little before its pass (the division may round up a pass) and passes
    // over what lies before it.
    double pass = m_eventPass;
    std::uint32_t cursor = m_eventCursor;
    if (from != m_lastWindowEnd) {
        pass = std::floor(double(from) / duration) - 1;
        cursor = 0;
    }

    std::uint32_t written = 0;
    bool dropped = false;
    for (;;) {
        const double start = pass * duration;
        for (; cursor < events; ++cursor) {
            const AnimationRecord::Event event = record.GetEvent(cursor);
            if (!onTimeLine(event.time))
                continue;
            const double at = start + event.time;
            if (at >= to)
                break;
            if (at < from)
                continue;
            if (written == max) {
                dropped = true;
                break;
            }
            out[written++] = {rig.FindBoneById(record.TrackNameId(event.track)), event.name, float(at)};
        }
        if (cursor < events)
            break;
        pass += 1;
        cursor = 0;
        if (pass * duration >= to)
            break;
    }
    if (dropped) {
        // Where the walk would have stopped had it written everything: the first position at or
        // past the window's end.
        Trace("AnimationInstance::GetEvents(%f, %f) left out events past its maximum of %u\n", from, to, max);
        pass = std::floor(double(to) / duration) - 1;
        for (cursor = 0;; ++cursor) {
            if (cursor == events) {
                pass += 1;
                cursor = 0;
            }
            const float time = record.GetEvent(cursor).time;
            if (onTimeLine(time) && pass * duration + time >= to)
                break;
        }
    }
    m_eventPass = pass;
    m_eventCursor = cursor;
    m_lastWindowEnd = to;
    return int(written);
}

}  // namespace Ostrel
