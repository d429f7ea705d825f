/*
 * Stacks lines into one block of positioned glyphs and keeps a box over the glyphs and one over
 * the lines. AddLine moves a pen down through the block, and Offset shifts glyphs, boxes and pen
 * together, so more lines can follow after an alignment. The functions at the end join this to
 * Format: they queue the whole text, take lines until the queue is empty, then align the result.
 */
#include "Ui/TextLayout/TextLayout.h"

#include <algorithm>
#include <vector>

#include "Win/Os/Memory.h"

namespace Ostrel {

// The pen is 64 bits wide and is narrowed only when a position is stored. previousGap holds back
// the last line's gap until another line follows, so the line box does not include a gap below the
// last line.
struct TextLayout_impl {
    std::vector<TextLayoutGlyph> glyphs;
    std::int32_t lineCount = 0;
    TextBox glyphBox;
    TextBox layoutBox;
    std::int64_t penX = 0;
    std::int64_t penY = 0;
    std::int32_t previousGap = 0;
};

namespace {

// An empty box has its minimum at the largest value and its maximum at the smallest, so the first
// point sets both.
void Grow(TextBox& box, std::int64_t x, std::int64_t y)
{
    box.minX = std::min(box.minX, Saturate32(x));
    box.maxX = std::max(box.maxX, Saturate32(x));
    box.minY = std::min(box.minY, Saturate32(y));
    box.maxY = std::max(box.maxY, Saturate32(y));
}

// An axis that holds nothing yet keeps its empty values.
void Move(TextBox& box, std::int32_t dx, std::int32_t dy)
{
    // The axes are tested apart because a line without glyphs gives the line box a height but no
    // horizontal extent.
    if (box.minX <= box.maxX) {
        box.minX = Saturate32(std::int64_t(box.minX) + dx);
        box.maxX = Saturate32(std::int64_t(box.maxX) + dx);
    }
    if (box.minY <= box.maxY) {
        box.minY = Saturate32(std::int64_t(box.minY) + dy);
        box.maxY = Saturate32(std::int64_t(box.maxY) + dy);
    }
}

std::int64_t Anchor(std::int32_t min, std::int32_t max, unsigned choice, unsigned low, unsigned high)
{
    if (choice == low)
        return min;
    if (choice == high)
        return max;
    // The difference is taken in 64 bits, since it may not fit in 32. From -3 to 4 the middle is
    // 0.
    return min + (std::int64_t(max) - min) / 2;
}

}  // namespace

TextLayout::TextLayout() : m_body(new (AllocTag{"Format.cpp"}) TextLayout_impl) {}

TextLayout::TextLayout(const TextLayout& other) : m_body(new (AllocTag{"Format.cpp"}) TextLayout_impl(*other.m_body)) {}

TextLayout& TextLayout::operator=(const TextLayout& other)
{
    if (this != &other)
        *m_body = *other.m_body;
    return *this;
}

// The methods use m_body without a null test, so the source must be left with a body. This one is
// allocated first and then swapped in, which is why the constructor can throw.
TextLayout::TextLayout(TextLayout&& other) : TextLayout()
{
    std::swap(m_body, other.m_body);
}

TextLayout& TextLayout::operator=(TextLayout&& other) noexcept
{
    // The source receives this layout's former contents, and nothing is allocated.
    std::swap(m_body, other.m_body);
    return *this;
}

TextLayout::~TextLayout() = default;

void TextLayout::Reserve(std::size_t glyphs)
{
    // The argument counts glyphs to be added, not the total.
    m_body->glyphs.reserve(m_body->glyphs.size() + glyphs);
}

// With ascent 10, descent -3 and gap 2, the first line of a new layout has its top at 0, baseline
// at -10 and bottom at -13; the next has its top at -15 and baseline at -25.
void TextLayout::AddLine(TextLine line, std::int32_t xOffset)
{
    TextLayout_impl& b = *m_body;
    b.penY -= b.previousGap;
    b.layoutBox.maxY = std::max(b.layoutBox.maxY, Saturate32(b.penY));
    b.penY -= line.ascent;
    for (TextLayoutGlyph& glyph : line.glyphs) {
        const std::int64_t x = std::int64_t(xOffset) + b.penX + glyph.x;
        const std::int64_t y = b.penY + glyph.y;
        const FontGlyph record = glyph.font->Glyph(glyph.index);
        glyph.x = Saturate32(x);
        glyph.y = Saturate32(y);
        // Replaces the number given by Format, which counts from 0 in each Format, while a layout
        // can take lines from several.
        glyph.line = b.lineCount;
        Grow(b.glyphBox, x, y);
        Grow(b.glyphBox, x + record.width, y + record.height);
        b.glyphs.push_back(std::move(glyph));
    }
    b.penY += line.descent;
    b.layoutBox.minY = std::min(b.layoutBox.minY, Saturate32(b.penY));
    // Horizontally the line box follows the glyph bitmaps; only its height comes from the font
    // metrics.
    b.layoutBox.minX = b.glyphBox.minX;
    b.layoutBox.maxX = b.glyphBox.maxX;
    ++b.lineCount;
    b.previousGap = line.lineGap;
}

void TextLayout::Align(std::uint32_t boxFlags)
{
    const TextLayout_impl& b = *m_body;
    if (b.lineCount == 0)
        return;
    // The anchor point is negated to bring it to the origin: a box from 0 to 40 with kRight moves
    // by -40. Lines that were in the layout before move too.
    const std::int64_t x = Anchor(b.layoutBox.minX, b.layoutBox.maxX, boxFlags & 3, kLeft, kRight);
    const std::int64_t y = Anchor(b.layoutBox.minY, b.layoutBox.maxY, boxFlags & 12, kBottom, kTop);
    Offset(Saturate32(-x), Saturate32(-y));
}

void TextLayout::Offset(std::int32_t dx, std::int32_t dy)
{
    TextLayout_impl& b = *m_body;
    for (TextLayoutGlyph& glyph : b.glyphs) {
        glyph.x = Saturate32(std::int64_t(glyph.x) + dx);
        glyph.y = Saturate32(std::int64_t(glyph.y) + dy);
    }
    Move(b.glyphBox, dx, dy);
    Move(b.layoutBox, dx, dy);
    b.penX += dx;
    b.penY += dy;
}

std::size_t TextLayout::GlyphCount() const
{
    return m_body->glyphs.size();
}

const TextLayoutGlyph& TextLayout::Glyph(std::size_t i) const
{
    return m_body->glyphs[i];
}

std::int32_t TextLayout::LineCount() const
{
    return m_body->lineCount;
}

const TextBox& TextLayout::GlyphBounds() const
{
    return m_body->glyphBox;
}

const TextBox& TextLayout::LayoutBounds() const
{
    return m_body->layoutBox;
}

std::int32_t TextLayout::Width() const
{
    const TextBox& box = m_body->glyphBox;
    return box.minX <= box.maxX ? Saturate32(std::int64_t(box.maxX) - box.minX) : 0;
}

void LayoutFormat(Format& format, std::int32_t maxWidth, int lineAlignment, std::uint32_t boxFlags, TextLayout& layout)
{
    layout.Reserve(format.Count());
    TextLine line;
    while (format.Count() != 0) {
        format.TakeLine(maxWidth, lineAlignment, line);
        layout.AddLine(std::move(line), 0);
        line = TextLine();
    }
    layout.Align(boxFlags);
}

void LayoutText(const char* text, std::size_t byteLength, std::size_t maxCharacters, const Reference<Font>& font,
                std::uint32_t defaultGlyph, std::int32_t maxWidth, int lineAlignment, std::uint32_t boxFlags,
                TextLayout& layout)
{
    const Reference<Format> format = Format::Create();
    // The whole text is queued before the first line is added, so a decoding error leaves the
    // layout as it was.
    format->AppendText(font, defaultGlyph, text, byteLength, maxCharacters, 0);
    LayoutFormat(*format, maxWidth, lineAlignment, boxFlags, layout);
}

void LayoutMarkupText(const char* text, std::size_t byteLength, std::size_t maxCharacters, const FontSet& fonts,
                      std::int32_t maxWidth, int lineAlignment, std::uint32_t boxFlags, TextLayout& layout)
{
    const Reference<Format> format = Format::Create();
    format->AppendMarkup(fonts, text, byteLength, maxCharacters);
    LayoutFormat(*format, maxWidth, lineAlignment, boxFlags, layout);
}

}  // namespace Ostrel
