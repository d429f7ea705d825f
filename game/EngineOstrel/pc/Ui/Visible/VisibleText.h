#pragma once
// A visible that draws a text layout at its world transform: plainly in the node's colour, or,
// when either outline variant is set (not -1), with variant B in colour B under variant A in
// colour A under the glyphs. The glyph limit (-1: all) lets an owner reveal text glyph by glyph.

#include <cstdint>

#include "Ui/TextLayout/TextLayout.h"
#include "Ui/Visible/Visible.h"

namespace Ostrel::Ui {

class VisibleText : public Visible {
public:
    // A free node with an empty layout.
    VisibleText();
    // Under the parent with an identity transform and an empty layout.
    explicit VisibleText(Visible* parent);
    // Under the parent with a copy of the layout and the local transform.
    VisibleText(Visible* parent, const TextLayout& layout, const Xfm2& transform);

    void Attach(Visible* parent, const TextLayout& layout, const Xfm2& transform);
    // A copy of the layout; the glyph limit becomes 0 with the reveal flag set, else all.
    void SetText(const TextLayout& layout);
    const TextLayout& Layout() const { return m_layout; }

    int GlyphLimit() const { return m_glyphLimit; }
    void SetGlyphLimit(int limit) { m_glyphLimit = limit; }
    void SetReveal(bool reveal) { m_reveal = reveal; }
    void SetOutline(int variantA, std::uint32_t colourA, int variantB, std::uint32_t colourB);

private:
    static void DrawText(void* node);
    int ResetLimit() const { return m_reveal ? 0 : -1; }

    TextLayout m_layout;
    int m_variantA = -1;
    int m_variantB = -1;
    std::uint32_t m_colourA = 0;
    std::uint32_t m_colourB = 0xFFFFFF;
    int m_glyphLimit = -1;
    bool m_reveal = false;
};

}  // namespace Ostrel::Ui
