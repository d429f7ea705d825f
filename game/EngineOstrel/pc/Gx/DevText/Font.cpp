/*
 * Turns an embedded font image into a texture and ready-made quads, and breaks text into lines
 * using the font's widths. Building checks each table or bitmap range before reading it, decodes
 * the glyphs into one pixel array, uploads that and only then computes the quads, since their
 * texture coordinates come from the created texture. Line breaking keeps no state: the caller
 * feeds the returned offset and wrapped flag into the next call.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "Gx/DevText/DevText.h"
#include "Win/Os/Exception.h"

namespace Ostrel::DevText {

namespace {

constexpr std::size_t kHeaderSize = 32;

// Copies the value out, so the offset may be unaligned. It checks nothing itself; the range must
// have been checked before.
template <class T>
T Read(const std::uint8_t* bytes, std::size_t at)
{
    T value;
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
}

[[noreturn]] void Malformed(const char* what)
{
    ThrowFormat("DevText : malformed font image - %s", what);
}

// Subtracts instead of adding offset and length, so huge values from the image cannot wrap around.
// Offset 90 and length 20 in 100 bytes fail because 20 > 10.
void CheckRange(std::size_t offset, std::size_t length, std::size_t size, const char* what)
{
    if (offset > size || length > size - offset)
        Malformed(what);
}

}  // namespace

void BuildFont(Font& font, const void* image, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(image);
    CheckRange(0, kHeaderSize, size, "header");
    const std::uint32_t characterTable = Read<std::uint32_t>(bytes, 8);
    const std::uint32_t glyphTable = Read<std::uint32_t>(bytes, 12);
    const std::uint32_t bitmapTable = Read<std::uint32_t>(bytes, 16);
    // Five bytes per character match the five int8 fields of Font::Character, which lets the table
    // be copied whole below.
    CheckRange(characterTable, 128 * 5, size, "character table");
    CheckRange(glyphTable, 256 * 8, size, "glyph table");
    CheckRange(bitmapTable, 256 * 4, size, "bitmap table");
    font.ascent = Read<std::int16_t>(bytes, 20);
    font.descent = Read<std::int16_t>(bytes, 22);
    font.gap = Read<std::int16_t>(bytes, 24);
    font.textureWidthLog2 = bytes[26];
    font.textureHeightLog2 = bytes[27];
    // Must come before the shifts and the pixel allocation below, whose sizes it bounds.
    if (font.textureWidthLog2 > TextureShard::kPageSizeLog2 || font.textureHeightLog2 > TextureShard::kPageSizeLog2)
        Malformed("texture size");
    std::memcpy(font.characters, bytes + characterTable, sizeof font.characters);
    for (int g = 0; g < 256; ++g) {
        const std::size_t at = glyphTable + std::size_t(g) * 8;
        font.glyphs[g] = {Read<std::uint16_t>(bytes, at), Read<std::uint16_t>(bytes, at + 2),
                          Read<std::uint16_t>(bytes, at + 4), Read<std::uint16_t>(bytes, at + 6)};
    }

    const unsigned textureWidth = 1u << font.textureWidthLog2;
    const unsigned textureHeight = 1u << font.textureHeightLog2;
    // Every pixel is white and starts transparent; glyphs change only the alpha, and the colour
    // comes from the vertices.
    std::vector<std::uint32_t> pixels(std::size_t(textureWidth) * textureHeight, 0x00FFFFFFu);
    for (int g = 0; g < 256; ++g) {
        const Font::Glyph& glyph = font.glyphs[g];
        if (glyph.width == 0)
            continue;
        if (glyph.x + glyph.width > textureWidth || glyph.y + glyph.height > textureHeight)
            Malformed("glyph outside the texture");
        const std::uint32_t bitmap = Read<std::uint32_t>(bytes, bitmapTable + std::size_t(g) * 4);
        // Two pixels share a byte and each row starts on a new one, so a width of 5 takes 3 bytes.
        const std::size_t rowBytes = (glyph.width + 1u) / 2;
        CheckRange(bitmap, rowBytes * glyph.height, size, "glyph bitmap");
        for (unsigned j = 0; j < glyph.height; ++j) {
            const std::uint8_t* row = bytes + bitmap + rowBytes * j;
            for (unsigned i = 0; i < glyph.width; ++i) {
                // Even columns use the low four bits and odd ones the high four: column 3 is the
                // high half of byte 1. Multiplying by 17 spreads 0..15 over 0..255, so 8 becomes
                // 136.
                const unsigned nibble = (row[i / 2] >> (4 * (i & 1))) & 15;
                pixels[std::size_t(glyph.y + j) * textureWidth + glyph.x + i] = (nibble * 17) << 24 | 0x00FFFFFFu;
            }
        }
    }
    font.texture = TextureShard::Create(DXGI_FORMAT_R8G8B8A8_UNORM, font.textureWidthLog2, font.textureHeightLog2);
    font.texture->Upload(pixels.data());

    for (int g = 0; g < 256; ++g) {
        const Font::Glyph& glyph = font.glyphs[g];
        if (glyph.width == 0)
            continue;
        float ox = 0, oy = 0;
        // Glyphs from 128 up are backdrops, shifted by the offsets of the character 128 below:
        // glyph 193 uses character 65.
        if (g >= 128) {
            ox = font.characters[g - 128].backdropX;
            oy = font.characters[g - 128].backdropY;
        }
        const float uLeft = font.texture->MapU(float(glyph.x) / float(textureWidth));
        const float uRight = font.texture->MapU(float(glyph.x + glyph.width) / float(textureWidth));
        const float vTop = font.texture->MapV(float(glyph.y) / float(textureHeight));
        const float vBottom = font.texture->MapV(float(glyph.y + glyph.height) / float(textureHeight));
        const float w = glyph.width, h = glyph.height;
        // Quads have y upwards while texture rows run downwards, so the lower corners take the
        // bottom v.
        font.quads[g][0] = {ox, oy, uLeft, vBottom};
        font.quads[g][1] = {ox, oy + h, uLeft, vTop};
        font.quads[g][2] = {ox + w, oy, uRight, vBottom};
        font.quads[g][3] = {ox + w, oy + h, uRight, vTop};
    }
}

// Adds characters until a line break, the end or the wrap width, falling back to the last space
// when too wide. With glyphs 10 wide, no extra spacing and a wrap width of 50, "ABC DEF" reaches
// 60 at E, so the line becomes "ABC" with width 30 and the next starts at the space, which is then
// skipped.
LineBreak BreakLine(const Font& font, const char* text, std::uint32_t position, std::uint32_t end, int wrapWidth,
                    bool skipLeadingSpaces)
{
    if (skipLeadingSpaces)
        while (position < end && (text[position] & 0x7F) == ' ')
            ++position;
    LineBreak line = {position, 0, 0, position, false};
    long width = 0;
    std::uint32_t count = 0;
    int previous = -1;
    bool haveCandidate = false;
    std::uint32_t candidatePosition = 0, candidateCount = 0;
    long candidateWidth = 0;
    std::uint32_t at = position;
    while (at < end) {
        const int c = text[at] & 0x7F;
        if (c == 0)
            break;
        // A CR LF pair counts as one break. The break is consumed but is not part of the line's
        // count or width.
        if (c == '\r' || c == '\n') {
            at += (c == '\r' && at + 1 < end && (text[at + 1] & 0x7F) == '\n') ? 2 : 1;
            break;
        }
        // Saved before the space is added, so a wrapped line does not include the space it breaks
        // at.
        if (c == ' ') {
            haveCandidate = true;
            candidatePosition = at;
            candidateCount = count;
            candidateWidth = width;
        }
        width += font.glyphs[c].width;
        if (previous >= 0)
            width += font.characters[c].spaceBefore + font.characters[previous].spaceAfter;
        ++count;
        ++at;
        previous = c;
        // A line's count is 16-bit: a longer run goes on in the next line.
        if (count == 0xFFFF)
            break;
        // Without a space to go back to, a long word runs past the wrap width rather than being
        // split.
        if (width > wrapWidth && haveCandidate) {
            count = candidateCount;
            width = candidateWidth;
            at = candidatePosition;
            line.wrapped = true;
            break;
        }
    }
    line.count = static_cast<std::uint16_t>(std::min<std::uint32_t>(count, 0xFFFF));
    // Signed spacing can bring the sum below zero, hence the lower bound as well.
    line.width = static_cast<std::uint16_t>(std::clamp<long>(width, 0, 0xFFFF));
    line.next = at;
    return line;
}

}  // namespace Ostrel::DevText
