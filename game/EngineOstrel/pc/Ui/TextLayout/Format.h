#pragma once
// A Format queues the characters of one or more UTF-8 strings as glyphs of given fonts, plain
// or marked up, and hands them out again one line at a time, broken to a width at the permitted
// break points. Game thread only: the count is plain.
//
// Markup: "<b>", "<i>", "<bi>" turn bold, italic or both on, "</b>", "</i>", "</bi>" off, and
// "<0>" to "<9>" switch the font slot. Any other tag is dropped; a '<' without a '>' drops the
// rest of the text. Tag bytes count against the character limit. A UTF-8 sequence that a tag or
// the end of the text cuts short is shown as U+FFFD and the text goes on.

#include <cstddef>
#include <cstdint>
#include <deque>

#include "Ostrel/core/Counted.h"
#include "Ostrel/core/Reference.h"
#include "Ui/Font/Font.h"
#include "Ui/TextLayout/FontSet.h"
#include "Ui/TextLayout/TextLine.h"
#include "Win/Os/Utf.h"

namespace Ostrel {

struct FormatGlyph {
    static constexpr std::uint32_t kIndexMask = 0xFFFFF;
    static constexpr unsigned kStyleShift = 20;
    static constexpr std::uint32_t kMayBeginLine = 1u << 28;
    static constexpr std::uint32_t kMayEndLine = 1u << 29;
    static constexpr std::uint32_t kBreakBefore = 1u << 30;
    static constexpr std::uint32_t kBreakAfter = 1u << 31;

    Reference<Font> font;
    std::uint32_t codePoint = 0;
    std::uint32_t hash = 0;
    // Glyph index, style byte and the four line-breaking bits above.
    std::uint32_t flags = 0;
    std::int32_t x = 0;

    std::uint32_t Index() const { return flags & kIndexMask; }
    std::uint8_t Style() const { return std::uint8_t(flags >> kStyleShift); }
};

class Format;

template <>
struct ReferenceCounting<Format> {
    static void Add(Format* format);
    static void Release(Format* format);
};

class Format : public PlainCounted {
public:
    enum LineAlignment : int { kAlignLeft = 0, kAlignRight = 1, kAlignCentre = 2 };

    static Reference<Format> Create();
    static void Release(Format* format);

    // Queues the characters up to the byte length (kNoLimit: up to the NUL), the character limit
    // (kNoLimit: none) or a NUL byte. A sequence cut off by the byte length ends the text quietly;
    // malformed UTF-8 throws "Utf8 decoding error", keeping what was queued before it. Characters
    // the font lacks get the default glyph.
    void AppendText(const Reference<Font>& font, std::uint32_t defaultGlyph, const char* text, std::size_t byteLength,
                    std::size_t maxCharacters, std::uint8_t style);
    // Queues marked-up text in the fonts of the set (see above); starts in slot 0, regular.
    void AppendMarkup(const FontSet& fonts, const char* text, std::size_t byteLength, std::size_t maxCharacters);

    // Takes the next line off the front, broken to the width (-1, or anything above 2^31 - 2 as
    // unsigned: no limit); a word wider than the width runs past it. Line feeds, carriage returns
    // (with a line feed that follows) and the spaces at a break are dropped.
    void TakeLine(std::int32_t maxWidth, int alignment, TextLine& line);

    std::size_t Count() const { return m_queue.size(); }
    const FormatGlyph& Queued(std::size_t i) const { return m_queue[i]; }

    Format(const Format&) = delete;
    Format& operator=(const Format&) = delete;

private:
    Format() = default;

    // AppendText that gives the bytes it used.
    std::size_t QueueText(const Reference<Font>& font, std::uint32_t defaultGlyph, const char* text,
                          std::size_t byteLength, std::size_t maxCharacters, std::uint8_t style);
    void QueueGlyph(const Reference<Font>& font, std::uint32_t defaultGlyph, std::uint32_t codePoint,
                    std::uint8_t style);

    std::deque<FormatGlyph> m_queue;
    std::int32_t m_lines = 0;
};

}  // namespace Ostrel
