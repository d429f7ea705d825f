#pragma once
// The payload of a developer-text draw command, after basic drawing's instance block and draw
// function: one GlyphPayload, then one GlyphRecord per glyph (the backdrop's first).

#include <cstdint>

#include "Gx/DevText/DevText.h"

namespace Ostrel::DevText {

struct GlyphPayload {
    const Font* font;
    std::uint32_t backdropGlyphs;
    std::uint32_t normalGlyphs;
    std::uint32_t backdropColour;
    std::uint32_t textColour;
};

struct GlyphRecord {
    std::int32_t x;
    std::int32_t y;
    std::uint32_t glyph;
};

}  // namespace Ostrel::DevText
