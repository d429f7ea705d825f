/*
 * Checks a FontSource and lays it out as one block of bytes. WriteFont sorts glyphs and kerning
 * pairs by hash bucket, then writes the header, the two bucket indexes, the record tables and the
 * packed bitmaps. Offsets to later parts are reserved first and patched when that part is reached,
 * so the order of the writes is the file's layout. The sort, the bucket indexes and the record
 * positions used by kerning must all follow the same bucket order.
 */
#include "font/FontWriter.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "Win/Hash/Hash.h"
#include "bytes/ByteWriter.h"

namespace tools {

namespace {

// Picks the fewest bits that leave at most two records a bucket on average, up to 16: 198 records
// get 7 bits, or 128 buckets, and two or fewer get 0 bits, a single bucket. A requested count is
// returned as it is; WriteFont checks its limit.
unsigned ChooseBits(int requested, std::size_t records)
{
    if (requested >= 0)
        return unsigned(requested);
    unsigned bits = 0;
    while (bits < 16 && (std::size_t(2) << bits) < records)
        ++bits;
    return bits;
}

std::uint16_t Unsigned16(long value, const char* what)
{
    if (value < 0 || value > 0xFFFF)
        throw std::runtime_error(std::string("font: ") + what + " " + std::to_string(value) + " is out of range");
    return std::uint16_t(value);
}

// Returns the two's complement bits, so that a negative value passes through the unsigned U16
// write: -1 becomes 0xFFFF.
std::uint16_t Signed16(long value, const char* what)
{
    if (value < -32768 || value > 32767)
        throw std::runtime_error(std::string("font: ") + what + " " + std::to_string(value) + " is out of range");
    return std::uint16_t(std::int16_t(value));
}

}  // namespace

std::vector<std::uint8_t> PackNibbles(const FontBitmap& bitmap)
{
    // Rows start on a whole byte: a width of 5 takes 3 bytes, the last high nibble staying zero.
    const unsigned rowBytes = (bitmap.width + 1) / 2;
    std::vector<std::uint8_t> out(std::size_t(rowBytes) * bitmap.height, 0);
    for (unsigned y = 0; y < bitmap.height; ++y)
        for (unsigned x = 0; x < bitmap.width; ++x) {
            // Capped at 15 so that a larger value cannot spill into its neighbour's nibble. Pixels
            // 3 and 10 pack as 0xA3.
            const std::uint8_t value = std::min<std::uint8_t>(bitmap.At(int(x), int(y)), 15);
            out[std::size_t(y) * rowBytes + x / 2] |= std::uint8_t(x % 2 == 0 ? value : value << 4);
        }
    return out;
}

std::vector<std::uint8_t> WriteFont(const FontSource& font)
{
    const std::size_t count = font.glyphs.size();
    // The count is stored in 16 bits, and this limit also lets the glyph bucket index below be
    // written without a check of its own.
    if (count > 0xFFFF)
        throw std::runtime_error("font: more than 65535 glyphs");
    if (font.variantCount > 255)
        throw std::runtime_error("font: more than 255 variants");
    const unsigned glyphBits = ChooseBits(font.glyphBucketBits, count);
    const unsigned kerningBits = ChooseBits(font.kerningBucketBits, font.kernings.size());
    if (glyphBits > 16 || kerningBits > 16)
        throw std::runtime_error("font: more than 16 bucket bits");
    const std::uint32_t glyphMask = (1u << glyphBits) - 1, kerningMask = (1u << kerningBits) - 1;

    // Records in bucket order; the order within a bucket is the source's.
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    // Sorts positions rather than glyphs; record r is font.glyphs[order[r]] from here on.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return (Ostrel::HashWord(font.glyphs[a].codePoint) & glyphMask) <
               (Ostrel::HashWord(font.glyphs[b].codePoint) & glyphMask);
    });
    // Maps a code point to its record's position counted from 1.
    std::map<std::uint32_t, std::uint32_t> indexOf;
    for (std::size_t r = 0; r < count; ++r) {
        const FontGlyphSource& glyph = font.glyphs[order[r]];
        if (!indexOf.emplace(glyph.codePoint, std::uint32_t(r + 1)).second)
            throw std::runtime_error("font: code point " + std::to_string(glyph.codePoint) + " appears twice");
        if (glyph.variants.size() != font.variantCount)
            throw std::runtime_error("font: glyph " + std::to_string(glyph.codePoint) + " has " +
                                     std::to_string(glyph.variants.size()) + " variants, the font " +
                                     std::to_string(font.variantCount));
    }
    // A sum does not depend on order, so a pair and its reverse share a bucket; the record's left
    // and right tell them apart.
    const auto kerningBucket = [&](const FontKerningSource& k) {
        return (Ostrel::HashWord(k.left) + Ostrel::HashWord(k.right)) & kerningMask;
    };
    std::vector<FontKerningSource> kernings = font.kernings;
    std::stable_sort(kernings.begin(), kernings.end(),
                     [&](const auto& a, const auto& b) { return kerningBucket(a) < kerningBucket(b); });

    ByteWriter out;
    out.Zeros(8);
    out.U16(std::uint16_t(count));
    out.Zeros(2);
    out.U8(std::uint8_t(glyphBits));
    out.U8(std::uint8_t(kerningBits));
    out.Zeros(2);
    const std::size_t glyphIndexField = out.Reserve32();
    const std::size_t kerningIndexField = out.Reserve32();
    const std::size_t glyphsField = out.Reserve32();
    const std::size_t kerningsField = out.Reserve32();
    out.U16(Signed16(font.ascent, "ascent"));
    out.U16(Signed16(font.descent, "descent"));
    out.U16(Signed16(font.lineGap, "line gap"));
    out.U8(std::uint8_t(font.variantCount));
    out.Zeros(1);
    out.U32(0);
    const std::size_t variantsField = out.Reserve32();

    out.PatchHere32(glyphIndexField);
    // Entry b is the number of records in buckets below b, so bucket b spans entry b up to entry b
    // + 1, and one extra entry closes the last. Records in buckets 0, 0 and 2 of four give 0, 2,
    // 2, 3, 3.
    for (std::uint32_t b = 0, r = 0; b <= glyphMask + 1; ++b) {
        while (r < count && (Ostrel::HashWord(font.glyphs[order[r]].codePoint) & glyphMask) < b)
            ++r;
        out.U16(std::uint16_t(r));
    }
    out.PatchHere32(kerningIndexField);
    for (std::uint32_t b = 0, r = 0; b <= kerningMask + 1; ++b) {
        while (r < kernings.size() && kerningBucket(kernings[r]) < b)
            ++r;
        // The last entry is the total, so more than 65535 pairs throw here. The header holds no
        // pair count of its own.
        out.U16(Unsigned16(long(r), "kerning record count"));
    }
    // The indexes hold 16-bit entries, while the glyph records begin with a 32-bit code point.
    out.Align(4);

    // Bitmap offsets are patched once the bitmaps are placed after the tables.
    std::vector<std::pair<std::size_t, const FontBitmap*>> bitmaps;
    out.PatchHere32(glyphsField);
    for (std::size_t r = 0; r < count; ++r) {
        const FontGlyphSource& glyph = font.glyphs[order[r]];
        out.U32(glyph.codePoint);
        out.U16(Unsigned16(glyph.bitmap.width, "glyph width"));
        out.U16(Unsigned16(glyph.bitmap.height, "glyph height"));
        out.U16(Signed16(glyph.spaceBefore, "space before"));
        out.U16(Signed16(glyph.spaceAfter, "space after"));
        out.U16(Signed16(glyph.drop, "drop"));
        out.Zeros(2);
        // Keeps a pointer into the caller's font, which stays unchanged until the bitmaps are
        // written.
        bitmaps.emplace_back(out.Reserve32(), &glyph.bitmap);
    }
    out.PatchHere32(kerningsField);
    for (const FontKerningSource& k : kernings) {
        const auto left = indexOf.find(k.left), right = indexOf.find(k.right);
        if (left == indexOf.end() || right == indexOf.end())
            throw std::runtime_error("font: kerning of a code point without a glyph");
        // Kerning names glyphs by record position counted from 0, hence the 1 taken off.
        out.U16(std::uint16_t(left->second - 1));
        out.U16(std::uint16_t(right->second - 1));
        out.U16(Signed16(k.adjustment, "kerning"));
    }
    // A kerning record is three 16-bit values, so an odd number of them ends off a four-byte
    // boundary.
    out.Align(4);
    if (font.variantCount != 0 && count != 0) {
        out.PatchHere32(variantsField);
        // Variant v of record r is entry v * count + r: with 3 glyphs, variant 1 of record 1 is
        // entry 4.
        for (unsigned v = 0; v < font.variantCount; ++v)
            for (std::size_t r = 0; r < count; ++r) {
                const FontVariantSource& variant = font.glyphs[order[r]].variants[v];
                out.U16(Unsigned16(variant.bitmap.width, "variant width"));
                out.U16(Unsigned16(variant.bitmap.height, "variant height"));
                out.U16(Signed16(variant.x, "variant x"));
                out.U16(Signed16(variant.y, "variant y"));
                bitmaps.emplace_back(out.Reserve32(), &variant.bitmap);
            }
    }
    for (const auto& [field, bitmap] : bitmaps) {
        const std::vector<std::uint8_t> packed = PackNibbles(*bitmap);
        // A bitmap without pixels takes no space and its offset field is left unpatched.
        if (packed.empty())
            continue;
        out.PatchHere32(field);
        out.Bytes(packed.data(), packed.size());
    }
    return out.Take();
}

}  // namespace tools
