/*
 * Checks a font file once in the constructor and then reads glyphs, variants and kerning straight
 * from its bytes. The constructor reads the header, then proves that the tables, bucket entries
 * and bitmaps fit, so the lookups afterwards do no checks against the file size. FindGlyph turns a
 * code point into a 1-based index, which Glyph, Variant and Kerning take, with 0 meaning no glyph.
 * The bytes are not copied: they must outlive this object and the bitmap pointers it hands out.
 */
#include "Ui/Font/FontFile.h"

#include <algorithm>
#include <cstring>

#include "Win/Os/Exception.h"

namespace Ostrel {

namespace {

// Copying with memcpy allows any alignment, which matters because table offsets come from the
// file. The bytes are taken in the machine's own order, so a little-endian machine is assumed.
template <class T>
T Read(const std::uint8_t* bytes, std::size_t at)
{
    T value;
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
}

class Checker {
public:
    Checker(std::size_t size, const char* name) : m_size(size), m_name(name) {}

    void Range(std::uint64_t offset, std::uint64_t bytes, const char* what) const
    {
        // Subtracting instead of adding offset and bytes avoids overflow. With a size of 100, an
        // offset of 90 and 20 bytes, 20 exceeds the remaining 10 and it throws.
        if (offset > m_size || bytes > m_size - offset)
            ThrowFormat("Font file \"%s\": the %s (%Lu bytes at %Lu) lie outside its %Lu bytes", m_name, what,
                        static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(offset),
                        static_cast<unsigned long long>(m_size));
    }

    void Bitmap(std::uint32_t offset, std::uint32_t width, std::uint32_t height, const char* what,
                std::uint32_t record) const
    {
        const std::size_t bytes = FontBitmapBytes(width, height);
        // A glyph without area, as a space may be, needs no bitmap, and its offset is not looked
        // at.
        if (bytes == 0)
            return;
        if (offset == 0)
            ThrowFormat("Font file \"%s\": %s %u is %u x %u but has no bitmap", m_name, what, record, width, height);
        Range(offset, bytes, "bitmap");
    }

    const char* Name() const { return m_name; }

private:
    std::size_t m_size;
    const char* m_name;
};

}  // namespace

std::uint32_t FontFile::Offset(std::size_t at) const
{
    return Read<std::uint32_t>(m_bytes, at);
}

std::uint16_t FontFile::U16(std::size_t at) const
{
    return Read<std::uint16_t>(m_bytes, at);
}

std::uint32_t FontFile::IndexEntry(std::uint32_t table, std::uint32_t entry) const
{
    // Entries are 2 bytes wide: entry 3 of a table at 48 lies at 54.
    return U16(std::size_t(table) + entry * 2u);
}

FontFile::FontFile(const void* data, std::size_t size, const char* name)
    : m_bytes(static_cast<const std::uint8_t*>(data))
{
    const Checker check(size, name);
    // This has to come before the header reads below, the last of which ends at byte 48.
    if (m_bytes == nullptr || size < kFontHeaderSize)
        ThrowFormat("Font file \"%s\" is too short for its header (%Lu bytes)", name,
                    static_cast<unsigned long long>(size));
    m_glyphCount = U16(8);
    m_glyphBits = m_bytes[12];
    m_kerningBits = m_bytes[13];
    // The limit is tested before the bits are used as shift counts.
    if (m_glyphBits > kFontMaxBucketBits || m_kerningBits > kFontMaxBucketBits)
        ThrowFormat("Font file \"%s\" has %u glyph and %u kerning bucket bits; the most is %u", name, m_glyphBits,
                    m_kerningBits, kFontMaxBucketBits);
    // 5 bits give a mask of 31, so 32 buckets, whose index has 33 entries in 66 bytes.
    m_glyphMask = (1u << m_glyphBits) - 1;
    m_kerningMask = (1u << m_kerningBits) - 1;
    m_glyphIndex = Offset(16);
    m_kerningIndex = Offset(20);
    m_glyphs = Offset(24);
    m_kernings = Offset(28);
    m_ascent = Read<std::int16_t>(m_bytes, 32);
    m_descent = Read<std::int16_t>(m_bytes, 34);
    m_lineGap = Read<std::int16_t>(m_bytes, 36);
    m_variantCount = m_bytes[38];
    m_variants = Offset(44);

    // Text is laid out only with glyphs its buckets find: a font without any would draw nothing.
    if (m_glyphCount == 0)
        ThrowFormat("Font file \"%s\" has no glyphs", name);
    const std::uint32_t glyphBuckets = m_glyphMask + 1;
    bool anyGlyphFound = false;
    if (m_glyphIndex != 0) {
        check.Range(m_glyphIndex, (glyphBuckets + 1) * 2ull, "glyph bucket index");
        // The loop includes the closing entry, which is the end of the last bucket. With each
        // entry at most the glyph count, FindGlyph cannot step past the records.
        for (std::uint32_t b = 0; b <= glyphBuckets; ++b)
            if (IndexEntry(m_glyphIndex, b) > m_glyphCount)
                ThrowFormat("Font file \"%s\": glyph bucket index entry %u (%u) reaches past its %u glyphs", name, b,
                            IndexEntry(m_glyphIndex, b), m_glyphCount);
        // One bucket whose end lies above its start is enough, so the search stops there.
        for (std::uint32_t b = 0; b < glyphBuckets && !anyGlyphFound; ++b)
            anyGlyphFound = IndexEntry(m_glyphIndex, b + 1) > IndexEntry(m_glyphIndex, b);
    }
    if (!anyGlyphFound)
        ThrowFormat("Font file \"%s\" has %u glyphs but no glyph bucket that finds any of them", name, m_glyphCount);
    if (m_glyphs == 0)
        ThrowFormat("Font file \"%s\" has %u glyphs but no glyph records", name, m_glyphCount);
    check.Range(m_glyphs, std::uint64_t(m_glyphCount) * kFontGlyphRecordSize, "glyph records");
    for (std::uint32_t g = 0; g < m_glyphCount; ++g) {
        const std::size_t at = m_glyphs + std::size_t(g) * kFontGlyphRecordSize;
        // The message counts glyphs from 1, as the lookups do.
        check.Bitmap(Offset(at + 16), U16(at + 4), U16(at + 6), "glyph", g + 1);
    }

    // The records a kerning bucket may reach are all the records there are.
    if (m_kerningIndex != 0) {
        const std::uint32_t kerningBuckets = m_kerningMask + 1;
        check.Range(m_kerningIndex, (kerningBuckets + 1) * 2ull, "kerning bucket index");
        // The file stores no kerning count, so the largest entry serves as one: entries 0, 2, 2, 5
        // mean 5 records. Kerning relies on this bound when it walks a bucket.
        for (std::uint32_t b = 0; b <= kerningBuckets; ++b)
            m_kerningCount = std::max(m_kerningCount, IndexEntry(m_kerningIndex, b));
        if (m_kerningCount != 0 && m_kernings == 0)
            ThrowFormat("Font file \"%s\" has kerning buckets but no kerning records", name);
        check.Range(m_kernings, std::uint64_t(m_kerningCount) * kFontKerningRecordSize, "kerning records");
    }

    const std::uint64_t variantRecords = std::uint64_t(m_variantCount) * m_glyphCount;
    if (variantRecords != 0 && m_variants == 0)
        ThrowFormat("Font file \"%s\" has %u variants but no variant records", name, m_variantCount);
    // With no variant records the length is 0, but the offset itself must still lie within the
    // file.
    check.Range(m_variants, variantRecords * kFontVariantRecordSize, "variant records");
    for (std::uint64_t r = 0; r < variantRecords; ++r) {
        const std::size_t at = m_variants + std::size_t(r) * kFontVariantRecordSize;
        check.Bitmap(Offset(at + 8), U16(at), U16(at + 2), "variant record", std::uint32_t(r));
    }
}

FontGlyph FontFile::Glyph(std::uint32_t index) const
{
    FontGlyph glyph;
    // A default-constructed FontFile has no glyphs, so this return also keeps its null bytes from
    // being read.
    if (index == 0 || index > m_glyphCount)
        return glyph;
    const std::size_t at = m_glyphs + std::size_t(index - 1) * kFontGlyphRecordSize;
    glyph.codePoint = Offset(at);
    glyph.width = U16(at + 4);
    glyph.height = U16(at + 6);
    glyph.spaceBefore = Read<std::int16_t>(m_bytes, at + 8);
    glyph.spaceAfter = Read<std::int16_t>(m_bytes, at + 10);
    glyph.drop = Read<std::int16_t>(m_bytes, at + 12);
    if (const std::uint32_t bitmap = Offset(at + 16); bitmap != 0)
        glyph.bitmap = m_bytes + bitmap;
    return glyph;
}

FontVariant FontFile::Variant(std::uint32_t variant, std::uint32_t index) const
{
    FontVariant out;
    if (index == 0 || index > m_glyphCount || variant >= m_variantCount)
        return out;
    // Records run through all glyphs of one variant before the next. With 100 glyphs, variant 1 of
    // index 3 is record 102, 1224 bytes into the table.
    const std::size_t at = m_variants + (std::size_t(variant) * m_glyphCount + index - 1) * kFontVariantRecordSize;
    out.width = U16(at);
    out.height = U16(at + 2);
    out.x = Read<std::int16_t>(m_bytes, at + 4);
    out.y = Read<std::int16_t>(m_bytes, at + 6);
    if (const std::uint32_t bitmap = Offset(at + 8); bitmap != 0)
        out.bitmap = m_bytes + bitmap;
    return out;
}

void FontFile::GlyphBucket(std::uint32_t bucket, std::uint32_t& first, std::uint32_t& end) const
{
    // The empty range stands for a font without a bucket index, so callers need no test of their
    // own.
    first = end = 0;
    if (m_glyphIndex == 0)
        return;
    // The mask lets callers pass a whole hash as the bucket.
    first = IndexEntry(m_glyphIndex, bucket & m_glyphMask);
    // A falling pair such as 7 then 4 becomes the empty range 7 to 7.
    end = std::max(first, IndexEntry(m_glyphIndex, (bucket & m_glyphMask) + 1));
}

std::uint32_t FontFile::FindGlyph(std::uint32_t codePoint, std::uint32_t hash, std::uint32_t defaultIndex) const
{
    std::uint32_t first, end;
    GlyphBucket(hash, first, end);
    // A bucket holds different code points whose hashes share the low bits, so each record is
    // compared, and the first match wins.
    for (std::uint32_t r = first; r < end; ++r)
        if (Offset(m_glyphs + std::size_t(r) * kFontGlyphRecordSize) == codePoint)
            return r + 1;
    return defaultIndex;
}

int FontFile::Kerning(std::uint32_t hashSum, std::uint32_t left, std::uint32_t right) const
{
    if (left == 0 || right == 0 || m_kerningIndex == 0)
        return 0;
    // A sum is the same in either order, so a pair and its reverse share a bucket; the comparison
    // of left and right below tells them apart.
    const std::uint32_t bucket = hashSum & m_kerningMask;
    const std::uint32_t first = IndexEntry(m_kerningIndex, bucket);
    const std::uint32_t end = IndexEntry(m_kerningIndex, bucket + 1);
    for (std::uint32_t r = first; r < end; ++r) {
        const std::size_t at = m_kernings + std::size_t(r) * kFontKerningRecordSize;
        // Records store indices from 0 while callers count from 1. The sum is 32 bits wide, so a
        // stored 65535 becomes 65536 and does not wrap to 0.
        if (U16(at) + 1u == left && U16(at + 2) + 1u == right)
            return Read<std::int16_t>(m_bytes, at + 4);
    }
    return 0;
}

}  // namespace Ostrel
