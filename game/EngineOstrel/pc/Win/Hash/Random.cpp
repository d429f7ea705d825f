#include "Win/Hash/Random.h"

#include <cstdint>

namespace Ostrel {

namespace {

thread_local std::uint32_t t_state = 1;

}  // namespace

int Random()
{
    t_state = t_state * 214013u + 2531011u;
    return static_cast<int>((t_state >> 16) & 0x7FFF);
}

int RandomInt(int a, int b)
{
    // The difference is taken in 64 bits so that wide bounds cannot overflow.
    const std::int64_t span = static_cast<std::int64_t>(b) - a;
    const int r = Random();
    if (span == 0)
        return a;
    return static_cast<int>(a + r % span);
}

float RandomFloat(float x)
{
    const float q = static_cast<float>(Random() / 32767.0);
    return q * x;
}

float RandomSigned(float x)
{
    // The quotient is rounded to single precision before the 1 is taken off.
    const float q = static_cast<float>(Random() / 16383.0);
    const float centred = static_cast<float>(q - 1.0);
    return centred * x;
}

float RandomRange(float a, float b)
{
    const float span = b - a;
    const float q = static_cast<float>(Random() / 32767.0);
    return a + q * span;
}

std::uint32_t GetRandomState()
{
    return t_state;
}

void SetRandomState(std::uint32_t state)
{
    t_state = state;
}

}  // namespace Ostrel
