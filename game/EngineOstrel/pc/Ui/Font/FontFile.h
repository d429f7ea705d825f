#pragma once
// The ".font" file, read where it lies: the bytes are never changed, every offset is resolved on
// access from the start of the file, and the prepared flag at byte 6 is not consulted. Layout
// (little-endian, offsets from the file start, 0 for an absent table):
//   8 u16 glyph count G; 12 u8 glyph bucket bits; 13 u8 kerning bucket bits;
//   16 u32 glyph bucket index (2^bits + 1 u16: bucket b is records [index[b], index[b + 1]));
//   20 u32 kerning bucket index (the same over the kerning records);
//   24 u32 glyph records (G x 20 bytes); 28 u32 kerning records (6 bytes each);
//   32 s16 ascent, 34 s16 descent, 36 s16 line gap; 38 u8 variant count V;
//   40 u32 a table nothing reads; 44 u32 variant records (V x G x 12 bytes, variant-major).
// Glyph record: u32 code point, u16 width (also the advance), u16 height, s16 space before,
// s16 space after, s16 drop, 2 bytes, u32 bitmap offset. Variant record: u16 width, u16 height,
// s16 x, s16 y, u32 bitmap offset. Kerning record: u16 left index - 1, u16 right index - 1, s16
// adjustment. Bitmaps hold 4-bit coverage, low nibble first, rows of (width + 1) / 2 bytes, top
// row first. Other bytes are carried through unchanged by the writer.

#include <cstddef>
#include <cstdint>

namespace Ostrel {

inline constexpr std::size_t kFontHeaderSize = 48;
inline constexpr std::size_t kFontGlyphRecordSize = 20;
inline constexpr std::size_t kFontVariantRecordSize = 12;
inline constexpr std::size_t kFontKerningRecordSize = 6;
// The largest number of bucket bits a font may declare; its index entries are 16-bit.
inline constexpr unsigned kFontMaxBucketBits = 16;

// A glyph record read out. Index 0 (no glyph) reads as all zero with no bitmap.
struct FontGlyph {
    std::uint32_t codePoint = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::int16_t spaceBefore = 0;
    std::int16_t spaceAfter = 0;
    std::int16_t drop = 0;
    const std::uint8_t* bitmap = nullptr;
};

// A variant bitmap (outline or shadow) of a glyph; x and y place its lower-left corner relative
// to the glyph's.
struct FontVariant {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    const std::uint8_t* bitmap = nullptr;
};

// Bytes of a 4-bit bitmap of that size.
inline std::size_t FontBitmapBytes(std::uint32_t width, std::uint32_t height)
{
    return std::size_t((width + 1) / 2) * height;
}

class FontFile {
public:
    FontFile() = default;
    // Checks every table, record and bitmap against the file's size and every bucket range
    // against its record count (a range that does not rise is an empty bucket). Throws
    // Ostrel::Exception naming the file for anything that does not fit, and for a font whose
    // buckets find no glyph at all (none, no bucket index, or every bucket empty).
    FontFile(const void* data, std::size_t size, const char* name);

    std::uint32_t GlyphCount() const { return m_glyphCount; }
    std::uint32_t VariantCount() const { return m_variantCount; }
    std::uint32_t KerningCount() const { return m_kerningCount; }
    unsigned GlyphBucketBits() const { return m_glyphBits; }
    unsigned KerningBucketBits() const { return m_kerningBits; }
    int Ascent() const { return m_ascent; }
    int Descent() const { return m_descent; }
    int LineGap() const { return m_lineGap; }

    // Index 1 to G; 0, or an index past the records, reads as the empty glyph.
    FontGlyph Glyph(std::uint32_t index) const;
    // The variant of glyph index; index 0 or a variant past V reads as the empty variant.
    FontVariant Variant(std::uint32_t variant, std::uint32_t index) const;

    // The 1-based index of the code point's glyph in the bucket of its hash, or the default.
    std::uint32_t FindGlyph(std::uint32_t codePoint, std::uint32_t hash, std::uint32_t defaultIndex) const;
    // The adjustment of the pair in the bucket of the hash sum; 0 when either index is 0 or the
    // pair has no record.
    int Kerning(std::uint32_t hashSum, std::uint32_t left, std::uint32_t right) const;

    // The first and the end record of a bucket (an empty range when it does not rise).
    void GlyphBucket(std::uint32_t bucket, std::uint32_t& first, std::uint32_t& end) const;

private:
    std::uint32_t Offset(std::size_t at) const;
    std::uint16_t U16(std::size_t at) const;
    std::uint32_t IndexEntry(std::uint32_t table, std::uint32_t entry) const;

    const std::uint8_t* m_bytes = nullptr;
    std::uint32_t m_glyphCount = 0;
    std::uint32_t m_variantCount = 0;
    std::uint32_t m_kerningCount = 0;
    unsigned m_glyphBits = 0;
    unsigned m_kerningBits = 0;
    std::uint32_t m_glyphMask = 0;
    std::uint32_t m_kerningMask = 0;
    int m_ascent = 0;
    int m_descent = 0;
    int m_lineGap = 0;
    std::uint32_t m_glyphIndex = 0;
    std::uint32_t m_kerningIndex = 0;
    std::uint32_t m_glyphs = 0;
    std::uint32_t m_kernings = 0;
    std::uint32_t m_variants = 0;
};

}  // namespace Ostrel
