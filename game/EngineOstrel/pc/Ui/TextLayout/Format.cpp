/*
 * Turns UTF-8 text into a queue of glyphs and cuts lines off the front of it. Plain and marked-up
 * text both pass through QueueText, which decodes one character at a time, and QueueGlyph, which
 * packs the glyph index, style and line-breaking bits into one word. TakeLine later reads those
 * bits to choose a break, moves the taken glyphs into the line and erases them. The queue is the
 * only link between the two halves, so a line is cut from whatever has been queued by then.
 */
#include "Ui/TextLayout/Format.h"

#include <algorithm>

#include "Ui/TextLayout/LineBreakSets.h"
#include "Win/Hash/Hash.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Memory.h"

namespace Ostrel {

namespace {

// Two of the bits permit a break at this character and two offer one; TakeLine needs an offer from
// one neighbour and a permit from the other. In "a-b" the hyphen offers a break after itself only,
// so the line can end with "a-" but not with "a".
std::uint32_t BreakFlags(std::uint32_t codePoint)
{
    std::uint32_t flags = 0;
    if (MayBeginLine(codePoint))
        flags |= FormatGlyph::kMayBeginLine;
    if (MayEndLine(codePoint))
        flags |= FormatGlyph::kMayEndLine;
    if (codePoint == 0x20 || codePoint >= 0x3000)
        flags |= FormatGlyph::kBreakBefore;
    if (codePoint == '-' || codePoint >= 0x3000)
        flags |= FormatGlyph::kBreakAfter;
    return flags;
}

// U+00A0 offers no break of its own, but it is dropped like a space when it stands in the spaces
// at a break.
bool IsSpace(std::uint32_t codePoint)
{
    return codePoint == 0x20 || codePoint == 0xA0;
}

}  // namespace

void ReferenceCounting<Format>::Add(Format* format)
{
    AddRefCounted(format);
}

void ReferenceCounting<Format>::Release(Format* format)
{
    Format::Release(format);
}

Reference<Format> Format::Create()
{
    return Reference<Format>::Adopt(new (AllocTag{"Format.cpp"}) Format);
}

void Format::Release(Format* format)
{
    if (--format->referenceCount == 0)
        delete format;
}

void Format::AppendText(const Reference<Font>& font, std::uint32_t defaultGlyph, const char* text,
                        std::size_t byteLength, std::size_t maxCharacters, std::uint8_t style)
{
    QueueText(font, defaultGlyph, text, byteLength, maxCharacters, style);
}

std::size_t Format::QueueText(const Reference<Font>& font, std::uint32_t defaultGlyph, const char* text,
                              std::size_t byteLength, std::size_t maxCharacters, std::uint8_t style)
{
    if (!font)
        Throw("Format::AppendText() - no font");
    const char* const start = text;
    // The length is tested before the byte, so a text without a NUL is not read past its end.
    while (byteLength != 0 && maxCharacters != 0 && *text != 0) {
        std::uint32_t codePoint;
        const std::size_t used = DecodeUtf8(text, byteLength, codePoint);
        if (used == 0)
            break;
        QueueGlyph(font, defaultGlyph, codePoint, style);
        text += used;
        // kNoLimit is a marker and not a count, so it must not be counted down; the same holds for
        // the character limit.
        if (byteLength != kNoLimit)
            byteLength -= used;
        if (maxCharacters != kNoLimit)
            --maxCharacters;
    }
    return std::size_t(text - start);
}

void Format::QueueGlyph(const Reference<Font>& font, std::uint32_t defaultGlyph, std::uint32_t codePoint,
                        std::uint8_t style)
{
    FormatGlyph glyph;
    glyph.font = font;
    glyph.codePoint = codePoint;
    // The hash is kept because TakeLine builds the key of a kerning pair from the sum of two glyph
    // hashes.
    glyph.hash = HashWord(codePoint);
    const std::uint32_t index = font->FindGlyphInBucket(codePoint, glyph.hash, defaultGlyph);
    // The index fills bits 0-19, the style bits 20-27 and the break bits 28-31; the mask keeps a
    // large index out of the style. Index 5, style 2 and '-' give 0xB0200005.
    glyph.flags =
        (index & FormatGlyph::kIndexMask) | std::uint32_t(style) << FormatGlyph::kStyleShift | BreakFlags(codePoint);
    m_queue.push_back(std::move(glyph));
}

// Each pass of the loop measures k bytes, either one tag or one run of text up to the next '<',
// handles them and steps over them. The slot, bold and italic carry over from run to run within
// the call.
void Format::AppendMarkup(const FontSet& fonts, const char* text, std::size_t byteLength, std::size_t maxCharacters)
{
    const auto ended = [&](std::size_t k) { return (byteLength != kNoLimit && k >= byteLength) || text[k] == 0; };
    // Every character read uses up one unit of the allowance; continuation bytes belong to the
    // character before them.
    const auto take = [&](std::size_t k) {
        if ((text[k] & 0xC0) == 0x80)
            return true;
        if (maxCharacters == 0)
            return false;
        if (maxCharacters != kNoLimit)
            --maxCharacters;
        return true;
    };
    unsigned slot = 0;
    bool bold = false, italic = false;
    while (!ended(0) && maxCharacters != 0) {
        std::size_t k = 0;
        if (text[0] == '<') {
            bool closed = false;
            while (!ended(k) && take(k))
                if (text[k++] == '>') {
                    closed = true;
                    break;
                }
            // k includes both angle brackets, so 3 to 5 bytes means one to three tag characters.
            // Other lengths are consumed without effect.
            if (closed && k >= 3 && k <= 5) {
                std::uint32_t tag = 0;
                // Packs the tag characters into one number, the first one highest: "</b>" becomes
                // 0x2F62.
                for (std::size_t i = 1; i + 1 < k; ++i)
                    tag = tag << 8 | std::uint8_t(text[i]);
                switch (tag) {
                case 'b':
                    bold = true;
                    break;
                case 'i':
                    italic = true;
                    break;
                case 'b' << 8 | 'i':
                    bold = italic = true;
                    break;
                case '/' << 8 | 'b':
                    bold = false;
                    break;
                case '/' << 8 | 'i':
                    italic = false;
                    break;
                case '/' << 16 | 'b' << 8 | 'i':
                    bold = italic = false;
                    break;
                default:
                    if (tag >= '0' && tag <= '9')
                        slot = tag - '0';
                }
            }
        } else {
            std::size_t characters = 0;
            while (!ended(k) && text[k] != '<') {
                // take() changes the allowance, so it is called once per byte. When the limit runs
                // out it refuses the next lead byte but still accepts continuation bytes, so the
                // limit does not split a character.
                const bool lead = (text[k] & 0xC0) != 0x80;
                if (!take(k))
                    break;
                characters += lead;
                ++k;
            }
            std::uint32_t defaultGlyph;
            // The bits add up to the FontSet styles: bold 1, italic 2, both 3.
            const Reference<Font>& font = fonts.Select(slot, (bold ? 1 : 0) | (italic ? 2 : 0), defaultGlyph);
            // Bounded by the run's bytes: the text need not end with a NUL.
            const std::uint8_t style = std::uint8_t(fonts.Extra(slot));
            const std::size_t used = QueueText(font, defaultGlyph, text, k, characters, style);
            // A sequence that a tag or the end of the text cuts short is shown as the replacement
            // character; only the caller's byte length ends the text quietly inside one.
            const bool cutByLength = byteLength != kNoLimit && k >= byteLength;
            // With bytes E2 82 before a '<', k is 2 and QueueText uses 0, so one replacement glyph
            // stands for both bytes.
            if (used < k && !cutByLength)
                QueueGlyph(font, defaultGlyph, kReplacementCharacter, style);
        }
        if (k == 0)
            break;
        text += k;
        if (byteLength != kNoLimit)
            byteLength -= k;
    }
}

// Walks the queue with a running pen and remembers the latest permitted break. The line ends at a
// line feed or carriage return, at the remembered break once the pen passes the width, or at the
// end of the queue.
void Format::TakeLine(std::int32_t maxWidth, int alignment, TextLine& line)
{
    line.glyphs.clear();
    line.width = line.ascent = line.descent = line.lineGap = 0;
    if (m_queue.empty())
        return;
    const bool unlimited = std::uint32_t(maxWidth) > 0x7FFFFFFEu;
    const std::size_t count = m_queue.size();
    std::size_t end = count, resume = count;
    bool broken = false, haveBreak = false;
    std::size_t breakAt = 0, breakResume = 0;
    std::int64_t pen = 0, breakPen = 0;
    FontGlyph previous;
    for (std::size_t i = 0; i < count; ++i) {
        FormatGlyph& glyph = m_queue[i];
        const Font& font = *glyph.font;
        // The metrics are taken before the newline tests, so an empty line still gets the height
        // of the font its newline was queued with.
        if (i == 0) {
            line.ascent = font.Ascent();
            line.descent = font.Descent();
            line.lineGap = font.LineGap();
        } else {
            line.ascent = std::max(line.ascent, font.Ascent());
            line.descent = std::min(line.descent, font.Descent());
            line.lineGap = std::max(line.lineGap, font.LineGap());
        }
        if (glyph.codePoint == '\n') {
            end = i;
            resume = i + 1;
            break;
        }
        if (glyph.codePoint == '\r') {
            end = i;
            resume = i + 1 < count && m_queue[i + 1].codePoint == '\n' ? i + 2 : i + 1;
            break;
        }
        const FontGlyph record = font.Glyph(glyph.Index());
        if (i > 0) {
            const FormatGlyph& before = m_queue[i - 1];
            if (((glyph.flags & FormatGlyph::kBreakBefore) && (before.flags & FormatGlyph::kMayEndLine)) ||
                ((before.flags & FormatGlyph::kBreakAfter) && (glyph.flags & FormatGlyph::kMayBeginLine))) {
                // Finds the glyph that would start the next line; it must be allowed to stand
                // there unless only spaces remain. For "ab  cd" the break is at 2 and the next
                // line resumes at 4. The second space opens no later break, because a space may
                // not end a line.
                std::size_t next = i;
                while (next < count && IsSpace(m_queue[next].codePoint))
                    ++next;
                if (next == count || (m_queue[next].flags & FormatGlyph::kMayBeginLine)) {
                    haveBreak = true;
                    breakAt = i;
                    breakResume = next;
                    // Saved before the pen moves on, so the width of a broken line leaves out the
                    // spaces at the break.
                    breakPen = pen;
                }
            }
            pen += previous.spaceAfter + record.spaceBefore;
            // Glyph indices belong to one font, so a pair across two fonts is not kerned.
            if (before.font == glyph.font)
                pen += font.Kerning(before.hash + glyph.hash, before.Index(), glyph.Index());
        }
        glyph.x = Saturate32(pen);
        pen += record.width;
        previous = record;
        // Without a break so far the loop runs on, and the first break found after the overflow
        // ends the line there.
        if (!unlimited && pen > maxWidth && haveBreak) {
            end = breakAt;
            resume = breakResume;
            broken = true;
            break;
        }
    }
    // Negative spacing or kerning can leave the pen below zero, hence the clamp.
    const std::int64_t width = std::max<std::int64_t>(broken ? breakPen : pen, 0);
    line.width = Saturate32(width);
    std::int64_t offset = 0;
    if (alignment == kAlignRight)
        offset = std::int64_t(maxWidth) - width;
    else if (alignment == kAlignCentre)
        offset = (std::int64_t(maxWidth) - width) >> 1;  // rounds toward minus infinity

    line.glyphs.reserve(end);
    for (std::size_t i = 0; i < end; ++i) {
        FormatGlyph& glyph = m_queue[i];
        TextLayoutGlyph laid;
        laid.index = glyph.Index();
        laid.x = Saturate32(glyph.x + offset);
        laid.y = -glyph.font->Glyph(laid.index).drop;
        laid.line = m_lines;
        laid.style = glyph.Style();
        // Empties the queued glyph's font, so it has to follow the last use of that font just
        // above.
        laid.font = std::move(glyph.font);
        line.glyphs.push_back(std::move(laid));
    }
    // resume is at least 1 whenever the queue held something, so each such call shortens the
    // queue; LayoutFormat's loop relies on this to end.
    m_queue.erase(m_queue.begin(), m_queue.begin() + std::ptrdiff_t(resume));
    ++m_lines;
}

}  // namespace Ostrel
