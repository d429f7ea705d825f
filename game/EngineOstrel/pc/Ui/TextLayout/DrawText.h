#pragma once
// Drawing a layout: one glyph-texture quad per glyph (Ui/GlyphTexture), depth-tested and
// alpha-blended, placed at the glyph's position under the transform of the whole text. The glyph
// limit counts from the first glyph (-1 as unsigned: all). The outlined form draws variant B in
// colour B, then variant A in colour A, then the glyphs: a negative variant skips its pass, and
// a glyph whose font has no such variant is left out of it. Colours are 0xRRGGBB.

#include <cstdint>

#include "Ui/TextLayout/TextLayout.h"
#include "Win/Math/Xfm.h"

namespace Ostrel {

void DrawTextLayout(const Xfm<3, float>& transform, const TextLayout& layout, std::uint32_t glyphLimit,
                    std::uint32_t colour, std::uint32_t alpha);
void DrawTextLayoutOutlined(const Xfm<3, float>& transform, const TextLayout& layout, std::uint32_t glyphLimit,
                            int variantA, int variantB, std::uint32_t colour, std::uint32_t colourA,
                            std::uint32_t colourB, std::uint32_t alpha);
void DrawText2D(const Xfm<2, float>& transform, const TextLayout& layout, std::uint32_t glyphLimit,
                std::uint32_t colour, std::uint32_t alpha);
void DrawTextOutlined2D(const Xfm<2, float>& transform, const TextLayout& layout, std::uint32_t glyphLimit,
                        int variantA, int variantB, std::uint32_t colour, std::uint32_t colourA, std::uint32_t colourB,
                        std::uint32_t alpha);

}  // namespace Ostrel
