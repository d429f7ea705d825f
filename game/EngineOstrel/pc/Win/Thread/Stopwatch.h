#pragma once
// A millisecond stopwatch on the system tick count that can be stopped and resumed. Tick
// differences are taken in unsigned 32-bit arithmetic, so a wrap of the tick count is harmless.

#include <cstdint>

namespace Ostrel {

struct TickCountClock {
    // The tick count; under the test hooks, the end of the calling thread's last frame instead
    // (frames there last fixed steps), so that work paced by a stopwatch between frames comes
    // out the same on any machine.
    static std::uint32_t Now();
};

template <class Clock>
class BasicStopwatch {
public:
    // Running from now.
    BasicStopwatch() : m_start(Clock::Now()) {}
    // Running from now when set; otherwise stopped, reading 0 until resumed.
    explicit BasicStopwatch(bool running) : m_start(running ? Clock::Now() : 0), m_running(running) {}

    float Seconds() const
    {
        const std::uint32_t end = m_running ? Clock::Now() : m_stop;
        return static_cast<float>(static_cast<std::uint32_t>(end - m_start)) / 1000.0f;
    }

    void Stop()
    {
        if (m_running) {
            m_running = false;
            m_stop = Clock::Now();
        }
    }

    // The stopped interval is not counted.
    void Resume()
    {
        if (!m_running) {
            m_running = true;
            m_start += Clock::Now() - m_stop;
        }
    }

private:
    std::uint32_t m_start;
    std::uint32_t m_stop = 0;
    bool m_running = true;
};

using Stopwatch = BasicStopwatch<TickCountClock>;

}  // namespace Ostrel
