/*
 * Draws a laid-out text by fetching a cached texture for each glyph and recording one quad for it.
 * The four public functions all come down to DrawPass, which walks the layout once for the glyphs
 * or for one outline variant; the 2D forms only widen their transform first, so they are
 * depth-tested too.
 */
#include "Ui/TextLayout/DrawText.h"

#include <algorithm>

#include "Ui/GlyphTexture/GlyphTexture.h"

namespace Ostrel {

namespace {

void DrawPass(const Xfm<3, float>& transform, const TextLayout& layout, std::uint32_t glyphLimit, int variant,
              std::uint32_t colour, std::uint32_t alpha)
{
    const std::size_t count = std::min<std::size_t>(glyphLimit, layout.GlyphCount());
    Xfm<3, float> placed;
    // Glyphs share the text's basis and differ only in translation. When the basis is a uniform
    // shrink, GlyphTexture::Draw rounds each glyph's position to a whole pixel separately.
    placed.basis = transform.basis;
    for (std::size_t i = 0; i < count; ++i) {
        const TextLayoutGlyph& glyph = layout.Glyph(i);
        // Variants count from 0: a font with 2 variants has 0 and 1, so variant 2 skips its
        // glyphs.
        if (variant >= 0 && glyph.font->VariantCount() <= std::uint32_t(variant))
            continue;
        // This reference ends with the iteration; the display list holds its own for the recorded
        // quad.
        const Reference<GlyphTexture> texture = GlyphTexture::Get(*glyph.font, glyph.index, variant);
        placed.t = TransformPoint({float(glyph.x), float(glyph.y), 0.0f}, transform);
        GlyphTexture::Draw(texture.Get(), placed, true, colour, alpha);
    }
}

}  // namespace

void DrawTextLayout(const Xfm<3, float>& transform, const TextLayout& layout, std::uint32_t glyphLimit,
                    std::uint32_t colour, std::uint32_t alpha)
{
    DrawPass(transform, layout, glyphLimit, -1, colour, alpha);
}

void DrawTextLayoutOutlined(const Xfm<3, float>& transform, const TextLayout& layout, std::uint32_t glyphLimit,
                            int variantA, int variantB, std::uint32_t colour, std::uint32_t colourA,
                            std::uint32_t colourB, std::uint32_t alpha)
{
    // Each pass covers the whole text, so no glyph's outline is drawn over a neighbour's face.
    if (variantB >= 0)
        DrawPass(transform, layout, glyphLimit, variantB, colourB, alpha);
    if (variantA >= 0)
        DrawPass(transform, layout, glyphLimit, variantA, colourA, alpha);
    DrawPass(transform, layout, glyphLimit, -1, colour, alpha);
}

void DrawText2D(const Xfm<2, float>& transform, const TextLayout& layout, std::uint32_t glyphLimit,
                std::uint32_t colour, std::uint32_t alpha)
{
    DrawTextLayout(WidenXfm(transform), layout, glyphLimit, colour, alpha);
}

void DrawTextOutlined2D(const Xfm<2, float>& transform, const TextLayout& layout, std::uint32_t glyphLimit,
                        int variantA, int variantB, std::uint32_t colour, std::uint32_t colourA, std::uint32_t colourB,
                        std::uint32_t alpha)
{
    DrawTextLayoutOutlined(WidenXfm(transform), layout, glyphLimit, variantA, variantB, colour, colourA, colourB,
                           alpha);
}

}  // namespace Ostrel
