#pragma once
// A laid-out text: glyph positions, the line count, the box over the glyph bitmaps and the box
// over the lines. Lines are appended at a pen that moves down (towards smaller y) line by line;
// the whole is then shifted so that an anchor of its line box sits at the origin.
//
// Box flags: bits 0-1 choose the horizontal anchor (1 the left edge, 2 the right edge, 0 or 3 the
// centre), bits 2-3 the vertical one (4 the bottom edge, 8 the top edge, 0 or 12 the middle).

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Ui/TextLayout/Format.h"
#include "Ui/TextLayout/TextLine.h"

namespace Ostrel {

struct TextBox {
    std::int32_t minX = INT32_MAX;
    std::int32_t minY = INT32_MAX;
    std::int32_t maxX = INT32_MIN;
    std::int32_t maxY = INT32_MIN;
};

struct TextLayout_impl;

class TextLayout {
public:
    enum BoxFlags : std::uint32_t { kLeft = 1, kRight = 2, kBottom = 4, kTop = 8 };

    TextLayout();
    TextLayout(const TextLayout& other);
    TextLayout& operator=(const TextLayout& other);
    TextLayout(TextLayout&& other);
    TextLayout& operator=(TextLayout&& other) noexcept;
    ~TextLayout();

    void Copy(const TextLayout& other) { *this = other; }
    void Assign(const TextLayout& other) { *this = other; }

    void Reserve(std::size_t glyphs);
    void AddLine(TextLine line, std::int32_t xOffset);
    // Does nothing to a layout without lines.
    void Align(std::uint32_t boxFlags);
    void Offset(std::int32_t dx, std::int32_t dy);

    std::size_t GlyphCount() const;
    const TextLayoutGlyph& Glyph(std::size_t i) const;
    std::int32_t LineCount() const;
    const TextBox& GlyphBounds() const;
    const TextBox& LayoutBounds() const;
    // Of the glyph box; 0 when it holds no glyph.
    std::int32_t Width() const;

private:
    std::unique_ptr<TextLayout_impl> m_body;
};

// Whole texts: queue, break into lines of at most maxWidth, align each line (Format's line
// alignments) and the box (box flags), adding to what the layout holds. Lengths and limits take
// kNoLimit for none.
void LayoutFormat(Format& format, std::int32_t maxWidth, int lineAlignment, std::uint32_t boxFlags, TextLayout& layout);
void LayoutText(const char* text, std::size_t byteLength, std::size_t maxCharacters, const Reference<Font>& font,
                std::uint32_t defaultGlyph, std::int32_t maxWidth, int lineAlignment, std::uint32_t boxFlags,
                TextLayout& layout);
void LayoutMarkupText(const char* text, std::size_t byteLength, std::size_t maxCharacters, const FontSet& fonts,
                      std::int32_t maxWidth, int lineAlignment, std::uint32_t boxFlags, TextLayout& layout);

}  // namespace Ostrel
