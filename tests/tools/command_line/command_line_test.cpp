// Option values of the kit's programs are read whole, and a value out of its range is named
// with the range.

#include <gtest/gtest.h>

#include <string>

#include "command_line/CommandLine.h"
#include "support/error_text.h"

namespace {

// A count is decimal digits alone, up to the largest 32-bit value; a number may have a sign, a
// fraction and an exponent but must be finite.
TEST(KitCommandLine, NumbersAreReadWhole)
{
    EXPECT_EQ(tools::ParseCount("--n", "0"), 0u);
    EXPECT_EQ(tools::ParseCount("--n", "4294967295"), 4294967295u);
    EXPECT_DOUBLE_EQ(tools::ParseNumber("--v", "-0.5"), -0.5);
    EXPECT_DOUBLE_EQ(tools::ParseNumber("--v", "2e1"), 20.0);
    // The C library's strtoul would take "-1", "+3" and " 7", and the last two values pass 32 and
    // 64 bits.
    for (const char* bad : {"", "x", "12x", "-1", "+3", " 7", "4294967296", "99999999999999999999999"})
        EXPECT_THROW(tools::ParseCount("--n", bad), tools::xUsage) << '"' << bad << '"';
    for (const char* bad : {"", "x", "1.5.2", "nan", "inf", "1e999"})
        EXPECT_THROW(tools::ParseNumber("--v", bad), tools::xUsage) << '"' << bad << '"';
    try {
        tools::ParseNumber("--pitch", "fast");
        // Reached only when nothing was thrown, which would otherwise pass unnoticed.
        FAIL();
    } catch (const tools::xUsage& error) {
        EXPECT_STREQ(error.what(), "--pitch needs a number, not \"fast\"");
    }
}

// Both ends of the range belong to it: -64 and 256 are taken, while 0 and 257, one step outside 1
// to 256, are refused.
TEST(KitCommandLine, WholeNumbersAreReadWithinTheirRange)
{
    EXPECT_EQ(tools::ParseWholeNumber("--shadow", "-64", -64, 64), -64);
    EXPECT_EQ(tools::ParseWholeNumber("--size", "256", 1, 256), 256);
    for (const char* bad : {"0", "257", "1.5", "1e10", "x"})
        EXPECT_THROW(tools::ParseWholeNumber("--size", bad, 1, 256), tools::xUsage) << '"' << bad << '"';
    EXPECT_EQ(testsupport::ErrorOf([] { tools::ParseWholeNumber("--size", "0", 1, 256); }),
              "--size needs a whole number from 1 to 256, not \"0\"");
}

}  // namespace
