/*
 * Converts text between UTF-8 and UTF-16 one code point at a time. Functions for a single code
 * point do the decoding and encoding, and the functions for whole texts loop over such a pair with
 * separate read and write positions. In most loops a 0 from either side means stop, while
 * malformed input throws. Utf8ToUtf16Replacing works on DecodeUtf8Sequence directly instead and
 * checks each value before encoding it, so bad input becomes replacement characters.
 */
#include "Win/Os/Utf.h"

#include "Win/Os/Exception.h"
#include "Win/Os/Memory.h"

namespace Ostrel {
namespace {

// Kept apart from 0 so that DecodeUtf8 can throw for malformed bytes but report a sequence cut
// short as a plain stop.
constexpr long kMalformed = -1;

// The bytes of one UTF-8 sequence: its length, 0 when empty or cut short, kMalformed otherwise.
long DecodeUtf8Sequence(const char* bytes, std::size_t length, std::uint32_t& codePoint)
{
    if (length == 0)
        return 0;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    long n = 0;
    // Counts the leading one bits, which give the sequence length: 0xE2 is 11100010 and gives 3,
    // an ASCII byte gives 0.
    while (n < 8 && (lead & (0x80u >> n)) != 0)
        ++n;
    if (n == 0) {
        codePoint = lead;
        return 1;
    }
    // The length test comes first: a lead of seven or eight one bits near the end of the input
    // reads as cut short, like any other sequence the input ends inside.
    if (length < static_cast<std::size_t>(n))
        return 0;
    // A single leading one marks a continuation byte, which cannot start a sequence; seven or
    // eight exceed the longest form.
    if (n == 1 || n > 6)
        return kMalformed;
    // The lead byte holds 7 - n payload bits and each later byte six. For E2 82 AC the mask is
    // 0x0F, and the value grows from 2 to 0x82 to 0x20AC.
    std::uint32_t value = lead & ((1u << (7 - n)) - 1);
    for (long i = 1; i < n; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if (next < 0x80 || next > 0xBF)
            return kMalformed;
        value = (value << 6) | (next & 0x3F);
    }
    codePoint = value;
    return n;
}

bool IsSurrogate(std::uint32_t value)
{
    return value >= 0xD800 && value <= 0xDFFF;
}

bool FitsUtf16(std::uint32_t value)
{
    return value <= 0x10FFFF && !IsSurrogate(value);
}

// Shared body of the two public functions; the template argument decides whether a NUL unit ends
// the text or is converted.
template <bool StopAtNul>
ConversionCounts AppendUtf16AsUtf8Impl(const WCHAR* units, std::size_t count, std::string& out, std::size_t room,
                                       std::size_t maxCharacters)
{
    ConversionCounts counts = {0, 0, 0};
    while (counts.characters < maxCharacters) {
        std::uint32_t codePoint = 0;
        const std::size_t used = DecodeUtf16(units + counts.input, count - counts.input, codePoint);
        if (used == 0 || (StopAtNul && codePoint == 0))
            break;
        const std::size_t written = AppendUtf8(codePoint, out, room - counts.output);
        // The code point that did not fit is not counted, so counts.input still points at it and a
        // caller can continue from there.
        if (written == 0)
            break;
        counts.input += used;
        counts.output += written;
        ++counts.characters;
    }
    return counts;
}

}  // namespace

std::size_t DecodeUtf8(const char* bytes, std::size_t length, std::uint32_t& codePoint)
{
    const long used = DecodeUtf8Sequence(bytes, length, codePoint);
    if (used == kMalformed)
        Throw("Utf8 decoding error");
    return static_cast<std::size_t>(used);
}

std::size_t EncodeUtf16(std::uint32_t codePoint, WCHAR* output, std::size_t room)
{
    // Tested before the value is checked, so with no room even a value UTF-16 cannot hold returns
    // 0 instead of throwing.
    if (room == 0)
        return 0;
    if (!FitsUtf16(codePoint))
        Throw("Utf16 encoding error");
    if (codePoint <= 0xFFFF) {
        output[0] = static_cast<WCHAR>(codePoint);
        return 1;
    }
    if (room < 2)
        return 0;
    // The high unit carries the upper ten bits after subtracting 0x10000, and the low unit the
    // lower ten, which the subtraction does not change. U+1F600 becomes D83D DE00.
    output[0] = static_cast<WCHAR>(0xD800 + ((codePoint - 0x10000) >> 10));
    output[1] = static_cast<WCHAR>(0xDC00 + (codePoint & 0x3FF));
    return 2;
}

std::size_t Utf16Length(std::uint32_t codePoint)
{
    if (!FitsUtf16(codePoint))
        Throw("Utf16 encoding error");
    return codePoint <= 0xFFFF ? 1 : 2;
}

std::size_t DecodeUtf16(const WCHAR* units, std::size_t count, std::uint32_t& codePoint)
{
    if (count == 0)
        return 0;
    const std::uint32_t first = units[0];
    if (!IsSurrogate(first)) {
        codePoint = first;
        return 1;
    }
    // A surrogate in the last position counts as cut short, even a low one that could not start a
    // pair.
    if (count == 1)
        return 0;
    const std::uint32_t second = units[1];
    if (first > 0xDBFF || second < 0xDC00 || second > 0xDFFF)
        Throw("Utf16 decoding error");
    // Reverses EncodeUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    codePoint = 0x10000 + ((first & 0x3FF) << 10) + (second & 0x3FF);
    return 2;
}

std::size_t AppendUtf8(std::uint32_t codePoint, std::string& out, std::size_t room)
{
    if (room == 0)
        return 0;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
        return 1;
    }
    // The six-byte form holds 31 bits, so a value with the top bit set has no encoding.
    if (codePoint & 0x80000000u)
        Throw("Utf8 encoding error");
    const std::size_t length = codePoint < (1u << 11)   ? 2
                               : codePoint < (1u << 16) ? 3
                               : codePoint < (1u << 21) ? 4
                               : codePoint < (1u << 26) ? 5
                                                        : 6;
    if (room < length)
        return 0;
    // Produces as many leading one bits as the sequence has bytes: for length 3, 0xFF00 >> 3 is
    // 0x1FE0, and its low byte is 0xE0.
    const auto leadMarker = static_cast<unsigned>(0xFF00u >> length) & 0xFFu;
    out += static_cast<char>(leadMarker | (codePoint >> (6 * (length - 1))));
    for (std::size_t i = length - 1; i > 0; --i)
        out += static_cast<char>(0x80 | ((codePoint >> (6 * (i - 1))) & 0x3F));
    return length;
}

WideBuffer::~WideBuffer()
{
    Free(m_heap);
}

const WCHAR* Utf8ToUtf16(WideBuffer& buffer, const char* text, std::size_t length, WCHAR* inlineArray,
                         std::size_t inlineCapacity, std::size_t* lengthOut)
{
    // One unit is held back for the terminator. With capacity 0 the loop is skipped and the text
    // goes straight to the heap.
    const std::size_t room = inlineCapacity > 0 ? inlineCapacity - 1 : 0;
    std::size_t read = 0;
    std::size_t written = 0;
    std::uint32_t codePoint = 0;
    std::size_t used = 0;
    bool fits = inlineCapacity > 0;
    while (fits) {
        used = DecodeUtf8(text + read, length - read, codePoint);
        if (used == 0 || codePoint == 0)
            break;
        const std::size_t units = EncodeUtf16(codePoint, inlineArray + written, room - written);
        // read and written stay at the code point that did not fit, so the heap stage continues
        // there instead of starting again.
        if (units == 0)
            fits = false;
        else {
            read += used;
            written += units;
        }
    }

    if (fits) {
        inlineArray[written] = 0;
        // An inline result also releases the heap array of an earlier conversion, which ends the
        // life of a pointer returned for it.
        Free(buffer.m_heap);
        buffer.m_heap = nullptr;
        buffer.m_capacity = 0;
        if (lengthOut)
            *lengthOut = written;
        return inlineArray;
    }

    // Measure the rest before allocating, so that the heap array is sized once.
    std::size_t total = written;
    for (std::size_t at = read;;) {
        used = DecodeUtf8(text + at, length - at, codePoint);
        if (used == 0 || codePoint == 0)
            break;
        // Throws for a value UTF-16 cannot hold before the buffer is touched, so the previous heap
        // array survives the error.
        total += Utf16Length(codePoint);
        at += used;
    }
    // The array is kept only when its size matches exactly.
    if (buffer.m_capacity != total + 1) {
        Free(buffer.m_heap);
        // Cleared before allocating, because the allocation may throw and the destructor would
        // then free the old array a second time.
        buffer.m_heap = nullptr;
        buffer.m_capacity = 0;
        buffer.m_heap = static_cast<WCHAR*>(OSTREL_ALLOC((total + 1) * sizeof(WCHAR)));
        buffer.m_capacity = total + 1;
    }
    WCHAR* heap = buffer.m_heap;
    CopyMemory(heap, inlineArray, written * sizeof(WCHAR));
    // These bytes passed the measuring loop above, so each step makes progress and the last one
    // ends exactly at total.
    while (written < total) {
        read += DecodeUtf8(text + read, length - read, codePoint);
        written += EncodeUtf16(codePoint, heap + written, total - written);
    }
    heap[total] = 0;
    if (lengthOut)
        *lengthOut = total;
    return heap;
}

ConversionCounts ConvertUtf8ToUtf16(const char* text, std::size_t length, WCHAR* output, std::size_t room,
                                    std::size_t maxCharacters)
{
    ConversionCounts counts = {0, 0, 0};
    // Without room for even the terminator, nothing is written.
    if (room == 0)
        return counts;
    while (counts.characters < maxCharacters) {
        std::uint32_t codePoint = 0;
        const std::size_t used = DecodeUtf8(text + counts.input, length - counts.input, codePoint);
        if (used == 0 || codePoint == 0)
            break;
        // Offers one unit less than what is left, so the terminator after the loop has a place.
        const std::size_t units = EncodeUtf16(codePoint, output + counts.output, room - 1 - counts.output);
        if (units == 0)
            break;
        counts.input += used;
        counts.output += units;
        ++counts.characters;
    }
    output[counts.output] = 0;
    return counts;
}

ConversionCounts AppendUtf16AsUtf8(const WCHAR* units, std::size_t count, std::string& out, std::size_t room,
                                   std::size_t maxCharacters)
{
    return AppendUtf16AsUtf8Impl<true>(units, count, out, room, maxCharacters);
}

ConversionCounts AppendUtf16AsUtf8Exact(const WCHAR* units, std::size_t count, std::string& out, std::size_t room,
                                        std::size_t maxCharacters)
{
    return AppendUtf16AsUtf8Impl<false>(units, count, out, room, maxCharacters);
}

std::u16string Utf8ToUtf16Replacing(const char* text, std::size_t length)
{
    std::u16string out;
    std::size_t read = 0;
    while (read < length) {
        std::uint32_t codePoint = 0;
        const long used = DecodeUtf8Sequence(text + read, length - read, codePoint);
        // codePoint also stays 0 when decoding fails, so only a positive length shows that a real
        // NUL was read.
        if (used > 0 && codePoint == 0)
            break;
        // Malformed input skips a single byte and decoding resumes at the next: E2 41 42 gives
        // U+FFFD, 'A', 'B'. A trailing E2 82 gives one U+FFFD for both bytes.
        if (used <= 0) {
            out += static_cast<char16_t>(kReplacementCharacter);
            ++read;
            // A sequence cut short counts once, with the continuation bytes it has.
            while (used == 0 && read < length && (static_cast<unsigned char>(text[read]) & 0xC0) == 0x80)
                ++read;
            continue;
        }
        read += static_cast<std::size_t>(used);
        // The UTF-8 decoder lets surrogates and values above 0x10FFFF through; replacing them here
        // keeps EncodeUtf16 from throwing.
        if (!FitsUtf16(codePoint))
            codePoint = kReplacementCharacter;
        WCHAR units[2];
        out.append(units, EncodeUtf16(codePoint, units, 2));
    }
    return out;
}

}  // namespace Ostrel
