#pragma once
// The engine's random numbers. They run on a per-thread generator with the C runtime's
// algorithm: every thread starts at state 1 and nothing seeds it, so each thread sees the same
// sequence on every run (41, 18467, 6334, ...).

#include <cstdint>

namespace Ostrel {

// The next value, 0 to 32767.
int Random();
// a + Random() % (b - a) with a signed remainder: a up to b - 1 for b > a. Equal bounds give a.
int RandomInt(int a, int b);
// Random() / 32767 x x: 0 to x inclusive.
float RandomFloat(float x);
// (Random() / 16383 - 1) x x: -x up to about 1.00006 x.
float RandomSigned(float x);
// a + Random() / 32767 x (b - a): a to b inclusive.
float RandomRange(float a, float b);

// The calling thread's generator state; tests set it to replay a sequence.
std::uint32_t GetRandomState();
void SetRandomState(std::uint32_t state);

}  // namespace Ostrel
