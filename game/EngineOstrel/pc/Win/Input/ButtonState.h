#pragma once
// Held, pressed, released and auto-repeat bookkeeping for 32 digital inputs, one per bit,
// advanced once per frame. Pads, keys and mouse buttons all use it.

#include <cstdint>

namespace Ostrel::Input {

struct ButtonState {
    std::uint32_t held = 0;
    std::uint32_t pressed = 0;
    std::uint32_t released = 0;
    // Consecutive updates each bit has been held, the pressing one counting as 1; 0 while up.
    std::uint32_t heldFrames[32] = {};
    std::uint32_t repeatKey = 0;  // 0: no cached repeat mask
    std::uint32_t repeatMask = 0;

    void Update(std::uint32_t newHeld);
    // The pressed bits, plus each held bit whose count has reached the delay and has since
    // advanced by a multiple of the interval (intervals below 2 count as 1). Cached per frame.
    std::uint32_t Repeat(std::uint32_t delay, std::uint32_t interval);
};

}  // namespace Ostrel::Input
