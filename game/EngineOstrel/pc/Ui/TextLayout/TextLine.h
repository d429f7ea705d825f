#pragma once
// Laid glyphs: a line taken from a Format and the glyphs of a finished layout. Positions are
// integer pixels, y up; a glyph's (x, y) is the lower-left corner of its bitmap.

#include <cstdint>
#include <vector>

#include "Ostrel/core/Reference.h"
#include "Ui/Font/Font.h"

namespace Ostrel {

struct TextLayoutGlyph {
    Reference<Font> font;
    std::uint32_t index = 0;  // 1-based; 0 draws nothing
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t line = 0;
    std::uint8_t style = 0;
};

struct TextLine {
    std::int32_t width = 0;
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::int32_t lineGap = 0;
    // x already shifted by the line's alignment; y is minus the glyph's drop.
    std::vector<TextLayoutGlyph> glyphs;
};

// Saturates to the 32-bit range, so that sums over long texts or odd fonts never overflow.
inline std::int32_t Saturate32(std::int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : std::int32_t(value);
}

}  // namespace Ostrel
