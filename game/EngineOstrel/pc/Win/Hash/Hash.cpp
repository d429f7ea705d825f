/*
 * Computes the 32-bit lookup2 hash over raw bytes, either as they are or folded to lower case.
 * Both public byte forms run the same template and differ only in the functor that maps each byte,
 * and the text forms measure with strlen before calling them.
 */
#include "Win/Hash/Hash.h"

#include <cstring>

namespace Ostrel {

const std::array<std::uint8_t, 256> HashFoldTable = [] {
    std::array<std::uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = static_cast<std::uint8_t>(b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
    return table;
}();

namespace {

constexpr std::uint32_t GoldenRatio = 0x9E3779B9u;

// Each step can be undone, so different (a, b, c) triples never mix to the same triple.
inline void Mix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c)
{
    a -= b, a -= c, a ^= c >> 13;
    b -= c, b -= a, b ^= a << 8;
    c -= a, c -= b, c ^= b >> 13;
    a -= b, a -= c, a ^= c >> 12;
    b -= c, b -= a, b ^= a << 16;
    c -= a, c -= b, c ^= b >> 5;
    a -= b, a -= c, a ^= c >> 3;
    b -= c, b -= a, b ^= a << 10;
    c -= a, c -= b, c ^= b >> 15;
}

// The maps return 32 bits unsigned, so shifting a byte of 0x80 or more left by 24 stays in
// unsigned arithmetic.
struct Plain {
    std::uint32_t operator()(std::uint8_t b) const { return b; }
};
struct Folded {
    std::uint32_t operator()(std::uint8_t b) const { return HashFoldTable[b]; }
};

template <class Map>
std::uint32_t Lookup2(const std::uint8_t* k, std::size_t length, Map map)
{
    // Building the word byte by byte works at any alignment and applies the map to each byte.
    const auto word = [&](const std::uint8_t* p) {
        return map(p[0]) | map(p[1]) << 8 | map(p[2]) << 16 | map(p[3]) << 24;
    };
    std::uint32_t a = GoldenRatio, b = GoldenRatio, c = 0;
    std::size_t left = length;
    for (; left >= 12; left -= 12, k += 12) {
        a += word(k);
        b += word(k + 4);
        c += word(k + 8);
        Mix(a, b, c);
    }
    // The length goes in at the low end of c, so the tail bytes of c start at bit 8. For 15 bytes,
    // one block is mixed and left is 3: cases 3, 2 and 1 add k[2], k[1] and k[0] to a.
    c += static_cast<std::uint32_t>(length);
    switch (left) {
    case 11:
        c += map(k[10]) << 24;
        [[fallthrough]];
    case 10:
        c += map(k[9]) << 16;
        [[fallthrough]];
    case 9:
        c += map(k[8]) << 8;
        [[fallthrough]];
    case 8:
        b += map(k[7]) << 24;
        [[fallthrough]];
    case 7:
        b += map(k[6]) << 16;
        [[fallthrough]];
    case 6:
        b += map(k[5]) << 8;
        [[fallthrough]];
    case 5:
        b += map(k[4]);
        [[fallthrough]];
    case 4:
        a += map(k[3]) << 24;
        [[fallthrough]];
    case 3:
        a += map(k[2]) << 16;
        [[fallthrough]];
    case 2:
        a += map(k[1]) << 8;
        [[fallthrough]];
    case 1:
        a += map(k[0]);
        break;
    default:
        break;
    }
    Mix(a, b, c);
    return c;
}

}  // namespace

std::uint32_t HashLookup2(const void* bytes, std::size_t length)
{
    return Lookup2(static_cast<const std::uint8_t*>(bytes), length, Plain{});
}

std::uint32_t HashLookup2NoCase(const void* bytes, std::size_t length)
{
    return Lookup2(static_cast<const std::uint8_t*>(bytes), length, Folded{});
}

std::uint32_t HashWord(std::uint32_t value)
{
    // Gives what Lookup2 gives for four bytes: a takes the word and c the length, 4.
    std::uint32_t a = GoldenRatio + value, b = GoldenRatio, c = 4;
    Mix(a, b, c);
    return c;
}

std::uint32_t HashString(const char* text)
{
    return HashLookup2(text, std::strlen(text));
}

std::uint32_t HashFileName(const char* text)
{
    return HashLookup2NoCase(text, std::strlen(text));
}

}  // namespace Ostrel
