/*
 * Checks a printf-like formatter that has rules of its own, against literal texts and against the
 * C library. Most tests fill a table of expected and actual strings; the formatting calls run
 * while the table is built, and ExpectAll compares the results afterwards. The float comparison
 * instead sends the same values through both formatters and needs equal text. Several rows pin
 * results that differ from printf, so such a difference is the wanted outcome here.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Win/Os/Format.h"

namespace {

using Ostrel::FormatString;

// Turns its variable arguments into the va_list that FormatAppend takes, so that a test can append
// to a string that already holds text.
void Append(std::string& out, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Ostrel::FormatAppend(out, format, arguments);
    va_end(arguments);
}

struct Case {
    const char* expected;
    std::string actual;
};

void ExpectAll(const std::vector<Case>& cases)
{
    // The rows have no names, so a failure gives the row's position, counted from 0.
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
}

TEST(Formatter, IntegersWithFlagsWidthsAndSizes)
{
    // Several rows differ from printf: a precision does not add zeros to 42, '#' adds no 0x, and a
    // negative width taken from an argument (-3) pads nothing. 'h' keeps the low 16 bits: 0x1FFFF
    // becomes 0xFFFF, which is -1 signed and 65535 unsigned.
    ExpectAll({
        {"   42", FormatString("%5d", 42)},
        {"42   |", FormatString("%-5d|", 42)},
        {"-0042", FormatString("%05d", -42)},
        {"+7", FormatString("%+d", 7)},
        {" 7|-7", FormatString("% d|% d", 7, -7)},
        {"   +7|+7   |", FormatString("%+5d|%-+5d|", 7, 7)},
        {"42   |", FormatString("%-05d|", 42)},
        {"42", FormatString("%.5d", 42)},
        {"ff", FormatString("%#x", 255)},
        {"0000beef", FormatString("%08x", 0xBEEF)},
        {"FF", FormatString("%X", 255)},
        {"101|00000101", FormatString("%b|%08b", 5, 5)},
        {"0|0|0", FormatString("%d|%x|%b", 0, 0, 0)},
        {"-2147483648|4294967295|ffffffff", FormatString("%d|%u|%x", INT_MIN, -1, -1)},
        {"   42|1   |42", FormatString("%*d|%-*d|%*d", 5, 42, 4, 1, -3, 42)},
        {"-1|65535|2345", FormatString("%hd|%hu|%hx", 0x1FFFF, 0x1FFFF, 0x12345)},
        // The last size letter counts.
        {"-1|131071|-1", FormatString("%lhd|%hld|%hhd", 0x1FFFF, 0x1FFFF, 0x1FFFF)},
        {"3", FormatString("%Nd", 3)},
        // 'l' reads an int, so the next argument is still the next int.
        {"-5 6", FormatString("%ld %d", -5, 6)},
        {"-1|-9223372036854775808|18446744073709551615",
         FormatString("%Ld|%Ld|%Lu", -1LL, static_cast<long long>(INT64_MIN),
                      static_cast<unsigned long long>(UINT64_MAX))},
        {"123456789ab|10000000000000000000000000000000000000000 7",
         FormatString("%Lx|%Lb %d", 0x123456789ABULL, 1ULL << 40, 7)},
    });
}

TEST(Formatter, PointersKeepEightDigitsAndReadPointerSizedArguments)
{
    // Eight is the least number of digits, not a limit: 0x123456789A prints all ten. A width of 20
    // changes nothing, while '-' swaps the leading zeros for blanks on the right. The 5 after the
    // long pointer shows that the whole argument was consumed.
    ExpectAll({
        {"000000ab", FormatString("%p", reinterpret_cast<void*>(0xAB))},
        {"ABCDEF12", FormatString("%P", reinterpret_cast<void*>(0xABCDEF12))},
        {"000000ab", FormatString("%20p", reinterpret_cast<void*>(0xAB))},
        {"ab      |", FormatString("%-p|", reinterpret_cast<void*>(0xAB))},
        {"123456789a 5", FormatString("%p %d", reinterpret_cast<void*>(0x123456789AULL), 5)},
    });
}

TEST(Formatter, CharactersStringsAndBooleansAreNotPadded)
{
    // A width is ignored here, but a precision still cuts a string. %c keeps the low byte, so
    // 0x141 becomes 0x41, 'A'. %o prints a boolean, not octal, and %O does so in capitals.
    ExpectAll({
        {"A|A|A", FormatString("%c|%5c|%c", 'A', 'A', 0x141)},
        {"abc|ab|ab|abcdef", FormatString("%.3s|%10s|%.*s|%s", "abcdef", "ab", 2, "abcdef", "abcdef")},
        {"(null)", FormatString("%s", static_cast<const char*>(nullptr))},
        {"false|TRUE|true|true", FormatString("%o|%O|%o|%5o", 0, 1, 2, 1)},
        // Booleans test the bits of their size: 16 bits of 0x10000 are zero, 64 bits of 1 << 40 are not.
        {"false|true 3", FormatString("%ho|%Lo %d", 0x10000, 1ULL << 40, 3)},
    });
}

TEST(Formatter, FloatsAreSinglePrecisionWithTrailingZerosTrimmed)
{
    // The double is narrowed to float first: 16777217 is 2^24 + 1, which a float cannot hold, so
    // 16777216 is printed. For the same reason 0.1 shows the digits 0.1000000015 at ten decimals.
    ExpectAll({
        {"1.5|2.0|-0.5", FormatString("%f|%f|%f", 1.5, 2.0, -0.5)},
        {"100", FormatString("%.0f", 100.0)},
        {"0.1|0.1000000015", FormatString("%f|%.10f", 0.1, 0.1)},
        {"16777216.0", FormatString("%f", 16777217.0)},
        {"3.14|+1.25|1.5", FormatString("%.2f|%+f|%08f", 3.14159, 1.25, 1.5)},
        {"INF|inf", FormatString("%F|%f", HUGE_VAL, HUGE_VAL)},
        {"1.25", FormatString("%.*f", 4, 1.25)},
        // Wider than the usual 100-byte buffer: printed whole.
        {"-340282346638528859811704183484516925440.0", FormatString("%.70f", -static_cast<double>(FLT_MAX))},
    });
}

// The C library's text for the single-precision value, the fraction's trailing zeros trimmed to one.
std::string LibraryFixed(const char* pattern, int precision, float value)
{
    // The longest text asked for is -FLT_MAX with ten decimals: a sign, 39 digits, a point and 10
    // more, 51 characters. It fits, so the returned length equals what was stored.
    char text[128];
    const int length = std::snprintf(text, sizeof text, pattern, precision, static_cast<double>(value));
    std::string printed(text, static_cast<std::size_t>(length));
    // Without a point (precision 0, inf, nan) nothing is trimmed, so that 100 keeps its zeros.
    const std::size_t point = printed.find('.');
    if (point != std::string::npos) {
        // point + 2 is the length up to the first decimal, so "2.000000" shrinks to "2.0" and no
        // further.
        while (printed.size() > point + 2 && printed.back() == '0')
            printed.pop_back();
    }
    return printed;
}

TEST(Formatter, FloatsPrintAsTheCLibraryDoes)
{
    // The fixed values aim at ties (0.5, 2.5, 0.125), at carries through all digits (0.9999995
    // prints as 1.0) and at the ends of the range. The loop after them counts in 64 bits because a
    // 32-bit counter would wrap and never pass 0xFFFFFFFF.
    std::vector<float> values = {0.0f, -0.0f, 0.5f, 1.5f, 2.5f, -2.5f, 0.125f, 0.375f, 0.05f, 1e-7f, -4e-7f, 5e-7f,
                                 999999.5f, 0.9999995f, 1.0e-45f, FLT_MIN, 16777216.0f, 4294967296.0f,
                                 // the largest below 2^63, 2^63 and beyond
                                 9223371487098961920.0f, 9223372036854775808.0f, FLT_MAX};
    // A spread of bit patterns over every exponent, both signs, with NaNs and infinities.
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 0x3B9ACA07u / 2048)
        values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    for (float value : values) {
        // The bit pattern identifies the value where its decimal text would not, as with NaNs and
        // tiny numbers.
        SCOPED_TRACE(std::bit_cast<std::uint32_t>(value));
        ASSERT_EQ(FormatString("%f", static_cast<double>(value)), LibraryFixed("%.*f", 6, value));
        ASSERT_EQ(FormatString("%+F", static_cast<double>(value)), LibraryFixed("%+.*F", 6, value));
        // Precision 0 makes the halves real ties: 1.5 and 2.5 both become 2.
        for (int precision : {0, 1, 2, 3, 9, 10}) {
            ASSERT_EQ(FormatString("%.*f", precision, static_cast<double>(value)),
                      LibraryFixed("%.*f", precision, value))
                << precision;
        }
    }
}

TEST(Formatter, UnsupportedConversionsPrintNothingAndTakeNoArgument)
{
    // The 5 after "%e" is printed by "%d", which proves that the skipped conversion left its
    // argument in place. Only the conversion letter itself is dropped, so "%yd|" keeps "d|".
    ExpectAll({
        {"5", FormatString("%e%d", 5)},
        {"||7", FormatString("%g|%E|%G%d", 7)},
        {"d|", FormatString("%yd|")},
        {"x", FormatString("%\x80x")},
        {"%|100%", FormatString("%%|100%%")},
        // A '.' without digits sets no precision; reading goes on.
        {"5", FormatString("%.d", 5)},
        // The format ending inside a conversion ends the output.
        {"abc", FormatString("abc%-0")},
    });
}

TEST(Formatter, CountStoresTheBytesThisCallAppended)
{
    // Starts at a value that no count can have, so a missing store shows. The seven characters
    // already in the string are not counted: the result is 5, not 12.
    int count = -1;
    std::string out = "prefix ";
    Append(out, "hello%n world", &count);
    EXPECT_EQ(out, "prefix hello world");
    EXPECT_EQ(count, 5);

    int first = -1;
    int second = -1;
    // Padding counts as output: nothing precedes the first %n, and the padded number puts five
    // bytes before the second.
    EXPECT_EQ(FormatString("%n%5d%n", &first, 1, &second), "    1");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 5);
}

}  // namespace
