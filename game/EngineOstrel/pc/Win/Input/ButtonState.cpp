/*
 * Derives edges and hold counts from successive held masks; Repeat then works from the last
 * Update.
 */
#include "Win/Input/ButtonState.h"

namespace Ostrel::Input {

void ButtonState::Update(std::uint32_t newHeld)
{
    pressed = newHeld & ~held;
    released = held & ~newHeld;
    if (newHeld != 0 || held != 0) {
        held = newHeld;
        for (unsigned bit = 0; bit < 32; ++bit) {
            heldFrames[bit] = (newHeld >> bit) & 1 ? heldFrames[bit] + 1 : 0;
        }
    }
    repeatKey = 0;
}

std::uint32_t ButtonState::Repeat(std::uint32_t delay, std::uint32_t interval)
{
    if (interval < 2) {
        interval = 1;
    }
    // Never 0, because interval is at least 1, so the 0 set by Update always forces a recount.
    const std::uint32_t key = interval | delay << 16;
    if (repeatKey == key) {
        return repeatMask;
    }
    std::uint32_t mask = pressed;
    for (unsigned bit = 0; bit < 32; ++bit) {
        const std::uint32_t count = heldFrames[bit];
        // With delay 30 and interval 6 this fires at counts 30, 36, 42.
        if (count != 0 && count >= delay && (count - delay) % interval == 0) {
            mask |= 1u << bit;
        }
    }
    repeatKey = key;
    repeatMask = mask;
    return mask;
}

}  // namespace Ostrel::Input
