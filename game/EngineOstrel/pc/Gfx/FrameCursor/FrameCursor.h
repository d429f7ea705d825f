#pragma once
// Steps a clip's current frame through [first, end) a given number of times: the animation
// graph's cursor over its clips.

#include <cstdint>

namespace Ostrel {

class FrameCursor {
public:
    // Loops: 0 stopped, negative endless.
    std::int32_t Start(float first, float end, float step, std::int32_t loops);
    void SetCurrent(float frame) { m_current = frame; }
    // One step. Past the end the cursor wraps back into [first, end) and spends a loop; the
    // last loop stops it on end - 1. A stopped cursor, or one over an empty range, rests on first.
    void Advance();

    float GetFirst() const { return m_first; }
    float GetEnd() const { return m_end; }
    float GetCurrent() const { return m_current; }
    float GetStep() const { return m_step; }
    std::int32_t GetLoops() const { return m_loops; }

private:
    float m_first = 0.0f;
    float m_end = 0.0f;
    float m_current = 0.0f;
    float m_step = 1.0f;
    std::int32_t m_loops = 0;
};

}  // namespace Ostrel
