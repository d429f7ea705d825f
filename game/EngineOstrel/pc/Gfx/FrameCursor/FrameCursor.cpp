/*
 * Moves a frame number forward through a half-open range for a set number of passes; the loop
 * count doubles as the running state.
 */
#include "Gfx/FrameCursor/FrameCursor.h"

#include <cmath>
#include <limits>

namespace Ostrel {

std::int32_t FrameCursor::Start(float first, float end, float step, std::int32_t loops)
{
    m_first = first;
    m_end = end;
    m_step = step;
    m_loops = loops;
    m_current = first;
    return loops;
}

void FrameCursor::Advance()
{
    if (m_loops != 0 && m_first != m_end) {
        m_current += m_step;
        if (m_current < m_end)
            return;
        if (m_loops == 1) {
            m_loops = 0;
            m_current = m_end - 1.0f;
        } else {
            const float length = m_end - m_first;
            // Takes off whole lengths, so a step longer than the range still lands inside it yet
            // spends one loop: over [0, 10), 25 becomes 25 - 10 * 2 = 5.
            m_current -= length * std::floor((m_current - m_first) / length);
            // An endless cursor counts down without end; at the lowest count it stays.
            if (m_loops != std::numeric_limits<std::int32_t>::min())
                --m_loops;
        }
        return;
    }
    m_current = m_first;
    if (m_loops > 0)
        m_loops = 0;
}

}  // namespace Ostrel
