#pragma once
// Text is UTF-8 inside the engine and UTF-16 only at the Win32 boundary. These are the
// engine's own codecs; their errors throw Ostrel::Exception with exactly "Utf8 decoding error",
// "Utf16 encoding error", "Utf16 decoding error" or "Utf8 encoding error", leaving what was
// already written in place.
//
// The UTF-8 side is the original 1- to 6-byte scheme: overlong forms, surrogate values and
// values above 0x10FFFF decode and encode without complaint; the UTF-16 side rejects what it
// cannot represent.

#include <cstddef>
#include <cstdint>
#include <string>

#include "wintypes/wintypes.h"

namespace Ostrel {

// For lengths and limits: no limit, or (as a UTF-8 length) a NUL-terminated text.
inline constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);
// Shown in place of what cannot be decoded.
inline constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

// Each returns the bytes or units used or written; 0 when the input is empty or ends inside
// the sequence (decoders), or when it does not fit (encoders: nothing is written).
std::size_t DecodeUtf8(const char* bytes, std::size_t length, std::uint32_t& codePoint);
std::size_t EncodeUtf16(std::uint32_t codePoint, WCHAR* output, std::size_t room);
std::size_t Utf16Length(std::uint32_t codePoint);
std::size_t DecodeUtf16(const WCHAR* units, std::size_t count, std::uint32_t& codePoint);
std::size_t AppendUtf8(std::uint32_t codePoint, std::string& out, std::size_t room);

struct ConversionCounts {
    std::size_t input;       // bytes or UTF-16 units consumed
    std::size_t output;      // UTF-16 units or bytes produced, terminator not counted
    std::size_t characters;  // code points converted
};

// Heap room for Utf8ToUtf16 when a text does not fit the caller's inline array.
class WideBuffer {
public:
    WideBuffer() = default;
    WideBuffer(const WideBuffer&) = delete;
    WideBuffer& operator=(const WideBuffer&) = delete;
    ~WideBuffer();

private:
    friend const WCHAR* Utf8ToUtf16(WideBuffer&, const char*, std::size_t, WCHAR*, std::size_t, std::size_t*);
    WCHAR* m_heap = nullptr;
    std::size_t m_capacity = 0;
};

// Converts up to the length (kNoLimit: NUL-terminated) or the first NUL. Returns NUL-terminated
// UTF-16 in the inline array when it fits (capacity counts the terminator), else in the buffer's
// heap array. The result lives until the next conversion with the same buffer.
// The length out (may be null) receives the units written, terminator not counted.
const WCHAR* Utf8ToUtf16(WideBuffer& buffer, const char* text, std::size_t length, WCHAR* inlineArray,
                         std::size_t inlineCapacity, std::size_t* lengthOut);

// Stops at the first of: the character limit, the end of the bytes, a NUL, an incomplete
// sequence at the end, or no room for the next code point. Always NUL-terminates unless the room
// (which counts the terminator) is 0.
ConversionCounts ConvertUtf8ToUtf16(const char* text, std::size_t length, WCHAR* output, std::size_t room,
                                    std::size_t maxCharacters);

// Appends to the string; stops at the character limit, the end of the units, an incomplete pair
// at the end, no room for the next code point's bytes, or a NUL unit.
ConversionCounts AppendUtf16AsUtf8(const WCHAR* units, std::size_t count, std::string& out, std::size_t room,
                                   std::size_t maxCharacters);
// The same, but a NUL unit is converted (to a 0 byte) like any other.
ConversionCounts AppendUtf16AsUtf8Exact(const WCHAR* units, std::size_t count, std::string& out, std::size_t room,
                                        std::size_t maxCharacters);

// For texts that must be shown whatever they hold (error boxes): up to the length or the first
// NUL, with U+FFFD for every byte that does not start a decodable sequence and for every value
// UTF-16 cannot hold. Never throws on bad input.
std::u16string Utf8ToUtf16Replacing(const char* text, std::size_t length);

}  // namespace Ostrel
