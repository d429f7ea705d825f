// The UTF-8 decoder and the conversions on it, on any bytes: they either convert or throw the
// engine's decoding or encoding error, never read outside the input, and the error-box
// conversion never throws.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Win/Os/Exception.h"
#include "Win/Os/Utf.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void DecodeAll(const char* text, std::size_t size)
{
    std::size_t at = 0;
    try {
        while (at < size) {
            std::uint32_t codePoint = 0;
            const std::size_t used = Ostrel::DecodeUtf8(text + at, size - at, codePoint);
            if (used == 0)
                break;
            Check(used <= 6 && at + used <= size);
            at += used;
        }
    } catch (const Ostrel::Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    DecodeAll(text.data(), text.size());

    const std::u16string replaced = Ostrel::Utf8ToUtf16Replacing(text.data(), text.size());

    Ostrel::WideBuffer buffer;
    WCHAR inlineArray[16];
    std::size_t length = 0;
    try {
        const WCHAR* wide = Ostrel::Utf8ToUtf16(buffer, text.data(), text.size(), inlineArray, 16, &length);
        Check(wide[length] == 0);
        // Whatever converts strictly converts the same way with replacements.
        Check(replaced.compare(0, length, wide, length) == 0);

        // And comes back to UTF-16 unchanged through UTF-8.
        std::string utf8;
        const Ostrel::ConversionCounts counts =
            Ostrel::AppendUtf16AsUtf8(wide, length, utf8, Ostrel::kNoLimit, Ostrel::kNoLimit);
        Check(counts.input == length && counts.output == utf8.size());
        WCHAR again[64];
        const Ostrel::ConversionCounts back =
            Ostrel::ConvertUtf8ToUtf16(utf8.data(), utf8.size(), again, 64, Ostrel::kNoLimit);
        Check(back.output == (length < 63 ? length : back.output));
        Check(std::u16string(again, back.output) == std::u16string(wide, back.output));
    } catch (const Ostrel::Exception&) {
    }
    return 0;
}
