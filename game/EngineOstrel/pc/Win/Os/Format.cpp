/*
 * Parses a printf-like format string and appends the result to a std::string. FormatAppend does
 * the scanning: it copies literal runs, collects flags, width, precision and size into a fresh
 * Conversion after each '%', and on the conversion letter fetches the argument and prints it,
 * integers through AppendInteger and floats through AppendFloat. Floats first try exact 64-bit
 * integer arithmetic in AppendFixed and go to snprintf only when that declines. FormatStringV and
 * FormatString wrap FormatAppend around a new string.
 */
#include "Win/Os/Format.h"

#include <bit>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Ostrel {
namespace {

// Bits that are combined in Conversion::flags. When flags conflict, the order of the tests in
// AppendInteger decides: left-justify wins over zero padding, and plus wins over space.
enum Flags : unsigned {
    kSpaceSign = 1,
    kPlusSign = 2,
    kLeftJustify = 4,
    kZeroPad = 8,
};

// What stands between '%' and the conversion letter. A width or precision of -1 means not given,
// and a negative value from a '*' argument has the same effect: no padding, or the default
// precision. The size in bits is 16, 32 or 64.
struct Conversion {
    unsigned flags = 0;
    int width = -1;
    int precision = -1;
    int bits = 32;
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads decimal digits at p, saturating instead of overflowing.
int ReadNumber(const char*& p)
{
    int value = 0;
    while (IsDigit(*p)) {
        const int digit = *p - '0';
        // The test is made before multiplying, so value * 10 + digit cannot overflow. With a
        // 32-bit int, 214748364 followed by 7 still gives 2147483647, while followed by 8 the
        // limit is 214748363 and the result sticks at INT_MAX for the digits that follow.
        value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
        ++p;
    }
    return value;
}

// The next argument of an integer conversion, as the 64-bit value the output step works on.
std::uint64_t TakeInteger(va_list& arguments, int bits, bool isSigned)
{
    if (bits == 64)
        return static_cast<std::uint64_t>(va_arg(arguments, long long));
    // Arguments narrower than int are promoted when passed through "...", so a 16-bit value is
    // also read as a full word and cut down afterwards.
    const unsigned word = va_arg(arguments, unsigned);
    if (bits == 16) {
        const auto low = static_cast<std::uint16_t>(word);
        // The signed form is widened through int64_t to copy the sign bit upward: the low half
        // 0xFFFF becomes -1 when signed and 65535 when not. AppendInteger relies on this to find
        // the sign in the top bit.
        return isSigned ? static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int16_t>(low))) : low;
    }
    return isSigned ? static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(word))) : word;
}

// Prints an integer that TakeInteger has already widened to 64 bits. The width covers sign and
// digits together and never cuts a longer number; the precision is not used. With width 5, -42
// becomes "  -42", "-0042" with zero padding, or "-42  " left-justified.
void AppendInteger(std::string& out, std::uint64_t value, bool isSigned, unsigned base, bool upper,
                   const Conversion& conversion)
{
    int pad = conversion.width > 0 ? conversion.width : 0;
    char sign = 0;
    if (isSigned && static_cast<std::int64_t>(value) < 0) {
        sign = '-';
        // Unsigned negation gives the right magnitude even for the smallest 64-bit value, whose
        // positive counterpart does not fit a signed type.
        value = 0 - value;
    } else if (isSigned && (conversion.flags & kPlusSign)) {
        sign = '+';
    } else if (isSigned && (conversion.flags & kSpaceSign)) {
        sign = ' ';
    }
    // The sign takes one column of the width. Without a width this makes pad -1, which the
    // comparison with count below turns back into 0.
    if (sign)
        --pad;

    const char* digitSet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Base 2 is the longest case: a 64-bit value needs at most 64 digits.
    char digits[64];
    int count = 0;
    // The body runs at least once, so zero prints as "0". Digits come out lowest first, which is
    // why the loops below walk the array backwards.
    do {
        digits[count++] = digitSet[value % base];
        value /= base;
    } while (value != 0);
    pad = pad > count ? pad - count : 0;

    if (conversion.flags & kLeftJustify) {
        if (sign)
            out += sign;
        while (count > 0)
            out += digits[--count];
        out.append(pad, ' ');
    } else if (conversion.flags & kZeroPad) {
        // Zeros go between the sign and the digits, whereas the space padding in the last branch
        // goes before the sign.
        if (sign)
            out += sign;
        out.append(pad, '0');
        while (count > 0)
            out += digits[--count];
    } else {
        out.append(pad, ' ');
        if (sign)
            out += sign;
        while (count > 0)
            out += digits[--count];
    }
}

// Appends the decimal digits of value.
void AppendDecimal(std::string& out, std::uint64_t value)
{
    // The largest 64-bit value, 18446744073709551615, has 20 digits.
    char digits[20];
    char* first = digits + sizeof digits;
    do {
        *--first = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    out.append(first, digits + sizeof digits);
}

// Prints the value as the C library's "%.<precision>f" does, rounding the exact binary value half
// to even, where 64-bit arithmetic holds it: a finite value below 2^63 at precision 9 at most.
// Returns false, having appended nothing, otherwise.
bool AppendFixed(std::string& out, float value, int precision, bool plusSign)
{
    // 10^9 is the largest power of ten that fits 32 bits, and a 24-bit mantissa times it stays
    // below 2^54. A larger limit would need wider types for scale and fraction.
    constexpr int kMaxPrecision = 9;
    constexpr std::uint32_t kPowersOfTen[kMaxPrecision + 1] = {1,      10,      100,      1000,      10000,
                                                               100000, 1000000, 10000000, 100000000, 1000000000};
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const unsigned biasedExponent = bits >> 23 & 0xFF;
    // An exponent field of 0xFF means infinity or NaN. The precision must not be negative here,
    // since it indexes kPowersOfTen; AppendFloat passes 6 when none was given.
    if (biasedExponent == 0xFF || precision > kMaxPrecision) {
        return false;
    }
    // value = mantissa * 2^exponent exactly.
    const std::uint64_t mantissa = biasedExponent == 0 ? bits & 0x7FFFFF : (bits & 0x7FFFFF) | 0x800000;
    // 150 is the exponent bias 127 plus the 23 fraction bits, because the mantissa is taken as an
    // integer. 1.5 has the field 127, so it is 0xC00000 * 2^-23. Subnormals have no implicit top
    // bit and share the fixed exponent -149.
    const int exponent = biasedExponent == 0 ? -149 : static_cast<int>(biasedExponent) - 150;
    // A mantissa below 2^24 shifted left by 39 stays below 2^63; larger exponents are left to
    // snprintf.
    if (exponent > 39) {
        return false;
    }
    const std::uint32_t scale = kPowersOfTen[precision];
    std::uint64_t whole;
    std::uint32_t fraction = 0;
    if (exponent >= 0) {
        whole = mantissa << exponent;
    } else {
        // value * 10^precision, below 2^54, rounded to an integer.
        const std::uint64_t scaled = mantissa * scale;
        const int shift = -exponent;
        std::uint64_t rounded = 0;
        // For larger shifts the scaled value, below 2^54, is far less than half a unit, so the
        // result stays 0. Shifting a 64-bit value by 64 or more would also be undefined.
        if (shift < 64) {
            const std::uint64_t half = std::uint64_t{1} << (shift - 1);
            const std::uint64_t rest = scaled & ((half << 1) - 1);
            rounded = scaled >> shift;
            // Adds one above half, and on an exact tie only when the result is odd. At precision
            // 0, 1.5 leaves rest equal to half with rounded 1 and becomes 2, while 2.5 stays 2.
            rounded += rest > half || (rest == half && (rounded & 1) != 0);
        }
        // Splitting after rounding lets a carry reach the whole part: 0.96875 at precision 1
        // scales to 9.6875, rounds to 10 and prints as "1.0".
        whole = rounded / scale;
        fraction = static_cast<std::uint32_t>(rounded % scale);
    }

    // The sign comes from the raw bit, so negative zero and negative values that round to zero
    // keep their '-'.
    if (bits >> 31) {
        out += '-';
    } else if (plusSign) {
        out += '+';
    }
    AppendDecimal(out, whole);
    if (precision == 0) {
        return true;
    }
    // The fraction's digits without its trailing zeros, keeping one.
    int digits = precision;
    // Each stripped zero also lowers the digit count, so leading zeros survive. At precision 6,
    // 1.05 has the fraction 50000; it shrinks to 5 with two digits left, and the loop below writes
    // "05".
    while (digits > 1 && fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    out += '.';
    const std::size_t end = out.size() + static_cast<std::size_t>(digits);
    out.resize(end);
    for (std::size_t at = end; at-- > end - static_cast<std::size_t>(digits);) {
        out[at] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    return true;
}

void AppendFloat(std::string& out, double argument, bool upper, const Conversion& conversion)
{
    // A float passed through "..." arrives as a double, so for such arguments this gets the
    // original value back.
    const float narrowed = static_cast<float>(argument);
    if (AppendFixed(out, narrowed, conversion.precision >= 0 ? conversion.precision : 6,
                    (conversion.flags & kPlusSign) != 0)) {
        return;
    }
    const double value = narrowed;
    // The longest pattern, "%+.*f", takes five characters and the terminator.
    char pattern[8];
    char* p = pattern;
    *p++ = '%';
    if (conversion.flags & kPlusSign)
        *p++ = '+';
    if (conversion.precision >= 0) {
        *p++ = '.';
        *p++ = '*';
    }
    *p++ = upper ? 'F' : 'f';
    *p = 0;

    // 100 bytes hold any single-precision value at the precisions the engine uses; a larger
    // precision is printed whole rather than cut.
    const auto print = [&](char* buffer, std::size_t size) {
        return conversion.precision >= 0 ? std::snprintf(buffer, size, pattern, conversion.precision, value)
                                         : std::snprintf(buffer, size, pattern, value);
    };
    char small[100];
    std::string large;
    const char* text = small;
    const int length = print(small, sizeof small);
    if (length < 0)
        return;
    // snprintf returns the full length without the terminator, so a result equal to the buffer
    // size already means the text was cut.
    if (static_cast<std::size_t>(length) >= sizeof small) {
        large.resize(static_cast<std::size_t>(length) + 1);
        print(large.data(), large.size());
        text = large.c_str();
    }

    std::size_t keep = static_cast<std::size_t>(length);
    std::size_t point = 0;
    while (point < keep && text[point] != '.')
        ++point;
    // Infinity and NaN have no point, and neither has a value printed at precision 0; their text
    // is kept whole. Otherwise the trimming stops at the first digit after the point.
    if (point < keep) {
        while (keep > point + 2 && text[keep - 1] == '0')
            --keep;
    }
    out.append(text, keep);
}

}  // namespace

void FormatAppend(std::string& out, const char* format, va_list arguments)
{
    // A copy so that va_arg may be used from helpers taking it by reference.
    va_list args;
    va_copy(args, arguments);
    const std::size_t start = out.size();
    const char* p = format;

    while (*p != 0) {
        if (*p != '%') {
            // The C library's scan reads a vector at a time, and its speed does not depend on
            // where the linker happens to place a loop of our own.
            const char* run = p;
            // strchrnul returns the position of the terminating NUL when no '%' is left, so the
            // tail is copied and the outer loop ends.
            p = strchrnul(p, '%');
            out.append(run, static_cast<std::size_t>(p - run));
            continue;
        }
        ++p;
        Conversion conversion;
        bool inSpec = true;
        // Each modifier only updates the conversion and loops again, so modifiers may come in any
        // order and a later width, precision or size replaces an earlier one. A conversion letter
        // ends the loop.
        while (inSpec) {
            const char c = *p;
            // A format that ends inside a specification prints nothing for it, and the copied
            // argument list is still released.
            if (c == 0) {
                va_end(args);
                return;
            }
            ++p;
            switch (c) {
            case ' ':
                conversion.flags |= kSpaceSign;
                break;
            case '#':
                break;
            case '+':
                conversion.flags |= kPlusSign;
                break;
            case '-':
                conversion.flags |= kLeftJustify;
                break;
            // Only a zero outside a number gets here, because ReadNumber consumes the rest of a
            // width: "%010d" sets the flag and then reads width 10.
            case '0':
                conversion.flags |= kZeroPad;
                break;
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9':
                // Steps back so that ReadNumber sees the first digit too.
                --p;
                conversion.width = ReadNumber(p);
                break;
            case '*':
                conversion.width = va_arg(args, int);
                break;
            case '.':
                // A '.' followed by neither '*' nor a digit leaves the precision as it was.
                if (*p == '*') {
                    ++p;
                    conversion.precision = va_arg(args, int);
                } else if (IsDigit(*p)) {
                    conversion.precision = ReadNumber(p);
                }
                break;
            case 'h':
                conversion.bits = 16;
                break;
            case 'l':
            case 'N':
                conversion.bits = 32;
                break;
            case 'L':
                conversion.bits = 64;
                break;
            case '%':
                out += '%';
                inSpec = false;
                break;
            case 'c':
                out += static_cast<char>(va_arg(args, int));
                inSpec = false;
                break;
            case 's': {
                const char* text = va_arg(args, const char*);
                if (text == nullptr)
                    text = "(null)";
                std::size_t n = 0;
                while (text[n] != 0 && (conversion.precision < 0 || n < static_cast<std::size_t>(conversion.precision)))
                    ++n;
                out.append(text, n);
                inSpec = false;
                break;
            }
            case 'd':
            case 'i':
                AppendInteger(out, TakeInteger(args, conversion.bits, true), true, 10, false, conversion);
                inSpec = false;
                break;
            case 'u':
                AppendInteger(out, TakeInteger(args, conversion.bits, false), false, 10, false, conversion);
                inSpec = false;
                break;
            case 'x':
            case 'X':
                AppendInteger(out, TakeInteger(args, conversion.bits, false), false, 16, c == 'X', conversion);
                inSpec = false;
                break;
            case 'b':
                AppendInteger(out, TakeInteger(args, conversion.bits, false), false, 2, false, conversion);
                inSpec = false;
                break;
            case 'p':
            case 'P': {
                // A pointer-sized argument; 8 digits at least, so 32-bit values keep their form.
                const auto value = reinterpret_cast<std::uintptr_t>(va_arg(args, void*));
                // Replaces any width given in the format, so 0x1234 prints as "00001234".
                conversion.width = 8;
                conversion.flags |= kZeroPad;
                AppendInteger(out, value, false, 16, c == 'P', conversion);
                inSpec = false;
                break;
            }
            case 'o':
            case 'O': {
                // A bool is promoted to int when passed, so it is read like any other integer;
                // every nonzero value counts as true.
                const bool value = TakeInteger(args, conversion.bits, false) != 0;
                out += c == 'o' ? (value ? "true" : "false") : (value ? "TRUE" : "FALSE");
                inSpec = false;
                break;
            }
            case 'f':
            case 'F':
                AppendFloat(out, va_arg(args, double), c == 'F', conversion);
                inSpec = false;
                break;
            case 'n':
                *va_arg(args, int*) = static_cast<int>(out.size() - start);
                inSpec = false;
                break;
            // The letter is dropped. An argument passed for it stays in the list and goes to the
            // next conversion that takes one.
            default:
                inSpec = false;
                break;
            }
        }
    }
    va_end(args);
}

std::string FormatStringV(const char* format, va_list arguments)
{
    // Room for a typical message up front, so that it is not regrown piece by piece.
    std::string out;
    out.reserve(128);
    FormatAppend(out, format, arguments);
    return out;
}

std::string FormatString(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string out = FormatStringV(format, arguments);
    va_end(arguments);
    return out;
}

}  // namespace Ostrel
