/*
 * Draws a stored copy of a text layout through the node's delegate, with the glyph limit and
 * outline settings read afresh at each draw.
 */
#include "Ui/Visible/VisibleText.h"

#include "Ui/TextLayout/DrawText.h"

namespace Ostrel::Ui {

VisibleText::VisibleText()
{
    SetDelegate({this, DrawText});
}

VisibleText::VisibleText(Visible* parent) : Visible(parent, {this, DrawText}) {}

VisibleText::VisibleText(Visible* parent, const TextLayout& layout, const Xfm2& transform)
{
    Attach(parent, layout, transform);
}

void VisibleText::Attach(Visible* parent, const TextLayout& layout, const Xfm2& transform)
{
    m_layout = layout;
    // The limit is taken from the reveal flag at this moment, so SetReveal has to come before
    // Attach or SetText to affect the new text.
    m_glyphLimit = ResetLimit();
    Visible::Attach(parent, {this, DrawText});
    SetTransform(transform);
}

void VisibleText::SetText(const TextLayout& layout)
{
    m_layout = layout;
    m_glyphLimit = ResetLimit();
}

void VisibleText::SetOutline(int variantA, std::uint32_t colourA, int variantB, std::uint32_t colourB)
{
    m_variantA = variantA;
    m_colourA = colourA;
    m_variantB = variantB;
    m_colourB = colourB;
}

void VisibleText::DrawText(void* node)
{
    const VisibleText& self = *static_cast<VisibleText*>(node);
    const Xfm2 world = self.WorldTransform();
    // A limit of -1 becomes 4294967295 here, which is how "all glyphs" is passed on.
    const auto limit = static_cast<std::uint32_t>(self.m_glyphLimit);
    // One variant of 0 or more is enough for the outlined path; the other may still be passed as
    // negative.
    if (self.m_variantA < 0 && self.m_variantB < 0)
        DrawText2D(world, self.m_layout, limit, self.Color(), self.AlphaByte());
    else
        DrawTextOutlined2D(world, self.m_layout, limit, self.m_variantA, self.m_variantB, self.Color(), self.m_colourA,
                           self.m_colourB, self.AlphaByte());
}

}  // namespace Ostrel::Ui
