/*
 * Decides by binary search in two fixed tables whether a code point may begin or end a line; a
 * code point in neither table may do both. Format asks once per character, when it is queued, and
 * keeps the answers as bits.
 */
#include "Ui/TextLayout/LineBreakSets.h"

#include <algorithm>
#include <iterator>

namespace Ostrel {

namespace {

// Closing punctuation, small kana and marks that belong to the character before them.
constexpr std::uint32_t kNoLineStart[] = {
    0x0021, 0x0025, 0x002C, 0x002E, 0x003F, 0x00B0, 0x2019, 0x201D, 0x2032, 0x2033, 0x2103, 0x3001,
    0x3002, 0x3003, 0x3005, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x3041, 0x3043, 0x3045,
    0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x309B, 0x309C, 0x309D, 0x309E, 0x30A1,
    0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x30FC,
    0x30FD, 0x30FE, 0xFF01, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D};
// The count has to be changed together with the table, or the build stops.
static_assert(std::size(kNoLineStart) == 59);

// Opening punctuation, currency signs and the spaces.
constexpr std::uint32_t kNoLineEnd[] = {0x0020, 0x00A0, 0x2018, 0x201C, 0x266F, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010,
                                        0x3012, 0x3014, 0xFF04, 0xFF08, 0xFF20, 0xFF3B, 0xFF5B, 0xFFE0, 0xFFE1, 0xFFE5};
static_assert(std::size(kNoLineEnd) == 20);

// Binary search needs ascending order, so an entry added out of place fails here and not at
// lookup.
static_assert(std::is_sorted(std::begin(kNoLineStart), std::end(kNoLineStart)));
static_assert(std::is_sorted(std::begin(kNoLineEnd), std::end(kNoLineEnd)));

}  // namespace

bool MayBeginLine(std::uint32_t codePoint)
{
    return !std::binary_search(std::begin(kNoLineStart), std::end(kNoLineStart), codePoint);
}

// The space is listed, so in a row of spaces only the first can offer a break.
bool MayEndLine(std::uint32_t codePoint)
{
    return !std::binary_search(std::begin(kNoLineEnd), std::end(kNoLineEnd), codePoint);
}

}  // namespace Ostrel
