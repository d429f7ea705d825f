#pragma once
// The frame-rate settings of a rendering thread, kept in its graphics thread context.

#include <cmath>

namespace Ostrel::Gx {

struct FrameRateSettings {
    float refreshRate = 0.0f;  // Hz, 0 until a window reports it
    unsigned swapInterval = 1;
    float targetFrameRate = 0.0f;  // frames per second, 0 for none
    float targetFrameTime = 0.0f;  // seconds

    // 1 / target rate with a target; else swap interval / refresh with a refresh rate; else 0.
    void UpdateTargetFrameTime()
    {
        if (targetFrameRate != 0.0f) {
            targetFrameTime = 1.0f / targetFrameRate;
        } else if (refreshRate != 0.0f) {
            targetFrameTime = float(swapInterval) / refreshRate;
        } else {
            targetFrameTime = 0.0f;
        }
    }

    // The first window's interval: with a target rate r, n = floor(refresh / r + 0.5) when
    // |n r - refresh| < 0.5, else 0 (no wait for the vertical blank); without one, swapInterval.
    unsigned ChooseSwapInterval() const
    {
        if (targetFrameRate == 0.0f) {
            return swapInterval;
        }
        const float n = std::floor(refreshRate / targetFrameRate + 0.5f);
        return std::fabs(n * targetFrameRate - refreshRate) < 0.5f ? unsigned(n) : 0;
    }
};

}  // namespace Ostrel::Gx
