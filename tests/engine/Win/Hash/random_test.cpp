/*
 * Checks the random functions against known numbers of the C runtime style generator. The tests
 * fix the state first, either with SetRandomState or by starting a new thread, because a result
 * depends on the draws made before it in the same thread. Where a test needs one particular draw,
 * StateBefore works the generator step backwards to the state that yields it.
 */
#include "Win/Hash/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t Multiplier = 214013u, Increment = 2531011u;

// The state that makes the next Random() return value.
std::uint32_t StateBefore(int value)
{
    // An odd number is its own inverse modulo 8, so the start value has 3 correct bits and each
    // round doubles them: 6, 12, 24, 48. The fourth round already covers 32 bits.
    std::uint32_t inverse = Multiplier;  // Newton's iteration for the inverse modulo 2^32
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - Multiplier * inverse;
    // The draw sits in bits 16 to 30 of the new state, so the low 16 bits are free and stay 0:
    // 32767 gives 0x7FFF0000.
    const std::uint32_t next = static_cast<std::uint32_t>(value) << 16;
    return (next - Increment) * inverse;
}

std::vector<int> Draw(int n)
{
    std::vector<int> values;
    for (int i = 0; i < n; ++i)
        values.push_back(Ostrel::Random());
    return values;
}

TEST(Random, EachThreadStartsTheRuntimeSequence)
{
    const std::vector<int> expected = {41, 18467, 6334, 26500};
    std::vector<int> first, second, interleaved;
    // The calling thread may have drawn already in another test, so the start of the sequence is
    // observed in new threads.
    std::thread([&] {
        first = Draw(2);
        // another thread's draws do not move this one's state
        std::thread([&] { second = Draw(4); }).join();
        interleaved = Draw(2);
    }).join();
    EXPECT_EQ(second, expected);
    first.insert(first.end(), interleaved.begin(), interleaved.end());
    EXPECT_EQ(first, expected);
}

TEST(Random, StateCanBeSetAndRead)
{
    Ostrel::SetRandomState(1);
    EXPECT_EQ(Draw(3), (std::vector<int>{41, 18467, 6334}));
    const std::uint32_t state = Ostrel::GetRandomState();
    const int next = Ostrel::Random();
    Ostrel::SetRandomState(state);
    EXPECT_EQ(Ostrel::Random(), next);
    for (int v : {0, 1, 16383, 32767}) {
        Ostrel::SetRandomState(StateBefore(v));
        EXPECT_EQ(Ostrel::Random(), v);
    }
}

TEST(Random, IntegerRanges)
{
    Ostrel::SetRandomState(1);  // 41, 18467, 6334
    // The upper bound is excluded: 41 % 6 = 5 and -3 + 5 = 2. Then 18467 % 6 is 5 again, and 6334
    // % 6 = 4 gives 1.
    EXPECT_EQ(Ostrel::RandomInt(-3, 3), 2);
    EXPECT_EQ(Ostrel::RandomInt(-3, 3), 2);
    EXPECT_EQ(Ostrel::RandomInt(-3, 3), 1);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Ostrel::RandomInt(7, 8), 7);
    EXPECT_EQ(Ostrel::RandomInt(5, 5), 5);  // no division by zero
    // The span here is 2^32 - 1, which does not fit in an int. As an unsigned divisor it leaves
    // 32767 unchanged.
    Ostrel::SetRandomState(StateBefore(32767));
    EXPECT_EQ(Ostrel::RandomInt(-2147483647 - 1, 2147483647), -2147483647 - 1 + 32767);
}

TEST(Random, FloatFunctionsAtTheGeneratorsExtremes)
{
    const struct {
        const char* what;
        int draw;
        float (*f)();
        float want;
    } cases[] = {
        {"RandomFloat top", 32767, [] { return Ostrel::RandomFloat(2.5f); }, 2.5f},
        {"RandomFloat bottom", 0, [] { return Ostrel::RandomFloat(2.5f); }, 0.0f},
        {"RandomFloat negative", 32767, [] { return Ostrel::RandomFloat(-4.0f); }, -4.0f},
        {"RandomSigned bottom", 0, [] { return Ostrel::RandomSigned(3.0f); }, -3.0f},
        {"RandomSigned middle", 16383, [] { return Ostrel::RandomSigned(3.0f); }, 0.0f},
        {"RandomSigned top exceeds x", 32767, [] { return Ostrel::RandomSigned(1.0f); }, 1.0000610f},
        // 16384 / 16383 rounded to single precision is 1 + 2^-14, so exactly 2^-14 is left.
        {"RandomSigned just above the middle", 16384, [] { return Ostrel::RandomSigned(1.0f); }, 6.103515625e-05f},
        {"RandomRange bottom", 0, [] { return Ostrel::RandomRange(2.0f, 5.0f); }, 2.0f},
        {"RandomRange top", 32767, [] { return Ostrel::RandomRange(2.0f, 5.0f); }, 5.0f},
        {"RandomRange reversed", 32767, [] { return Ostrel::RandomRange(5.0f, -1.0f); }, -1.0f},
    };
    for (const auto& c : cases) {
        // The signed cases follow x * (draw / 16383 - 1), so 32767 gives slightly more than x.
        Ostrel::SetRandomState(StateBefore(c.draw));
        EXPECT_FLOAT_EQ(c.f(), c.want) << c.what;
    }
}

}  // namespace
