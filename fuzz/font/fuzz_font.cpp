// The .font reader: a file it accepts can have every glyph, variant and bitmap read and every
// lookup made without leaving the input.

#include <cstddef>
#include <cstdint>

#include "Ui/Font/FontFile.h"
#include "Win/Hash/Hash.h"
#include "Win/Os/Exception.h"

namespace {

// Reads every byte of one bitmap. The pointer may be null only when the computed size is 0; a null
// one with bytes to read traps. The sum is volatile so that the compiler keeps the reads.
void Touch(const std::uint8_t* bitmap, unsigned width, unsigned height)
{
    const std::size_t bytes = Ostrel::FontBitmapBytes(width, height);
    if (bytes != 0 && bitmap == nullptr)
        __builtin_trap();
    volatile std::uint8_t sum = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        sum = sum + bitmap[i];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const Ostrel::FontFile font(data, size, "fuzz.font");
        // Runs past the count on purpose: with 3 glyphs the indices are 0 to 4, and the variant
        // loop below likewise asks for one extra, so lookups beyond the end are tried too.
        for (std::uint32_t index = 0; index <= font.GlyphCount() + 1; ++index) {
            const Ostrel::FontGlyph glyph = font.Glyph(index);
            Touch(glyph.bitmap, glyph.width, glyph.height);
            for (std::uint32_t v = 0; v <= font.VariantCount(); ++v) {
                const Ostrel::FontVariant variant = font.Variant(v, index);
                Touch(variant.bitmap, variant.width, variant.height);
            }
            // A result equal to the glyph count is allowed; only a larger one traps.
            const std::uint32_t found = font.FindGlyph(glyph.codePoint, Ostrel::HashWord(glyph.codePoint), 0);
            if (found > font.GlyphCount())
                __builtin_trap();
            font.Kerning(Ostrel::HashWord(glyph.codePoint) * 2, index, index + 1);
        }
    } catch (const Ostrel::Exception&) {
    }
    return 0;
}
