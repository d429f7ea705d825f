// Fonts read from kit-made files: glyph and kerning lookup through the hashed buckets, metrics,
// the shared font per file, and the checks that refuse a file whose tables do not fit or whose
// buckets find no glyph.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "Ui/Font/Font.h"
#include "Win/Hash/Hash.h"
#include "Win/Os/Exception.h"
#include "engine/Ui/Support/ui_fixtures.h"
#include "font/FontWriter.h"

namespace Ostrel {
namespace {

using testing::HasSubstr;

// The width tells the test glyphs apart. Coverage holds one entry per pixel here, 9 for each; in
// the font file two pixels share a byte, which then reads 0x99.
tools::FontGlyphSource Glyph(std::uint32_t codePoint, unsigned width)
{
    tools::FontGlyphSource glyph;
    glyph.codePoint = codePoint;
    glyph.bitmap.width = width;
    glyph.bitmap.height = 3;
    glyph.bitmap.coverage.assign(width * 3, 9);
    glyph.spaceBefore = 1;
    glyph.spaceAfter = 2;
    glyph.drop = 1;
    return glyph;
}

// Four glyphs spread over 2^3 = 8 buckets, so some buckets are empty. The one kerning record is
// for A followed by B, not for the reverse.
tools::FontSource SmallFont()
{
    tools::FontSource font;
    font.ascent = 12;
    font.descent = -4;
    font.lineGap = 3;
    font.glyphBucketBits = 3;
    font.glyphs = {Glyph('A', 5), Glyph('B', 6), Glyph(0x1F600, 7), Glyph('*', 4)};
    font.kernings = {{'A', 'B', -2}};
    return font;
}

// The bucket index entry of the code point's bucket, in the file's bytes.
std::size_t BucketEntry(const std::vector<std::uint8_t>& file, std::uint32_t codePoint)
{
    // The header holds the bucket index's offset at byte 16 and the number of bucket bits at byte
    // 12. With 3 bits the mask is 7, and a hash ending in 5 leads to the two-byte entry at index +
    // 10. An entry is its bucket's start, and the next one its end.
    std::uint32_t index;
    std::memcpy(&index, &file[16], 4);
    return index + (HashWord(codePoint) & ((1u << file[12]) - 1)) * 2;
}

class FontTest : public testing::Test {
protected:
    // Runs after the test body's own references are gone, so a font still alive here was leaked,
    // by a successful load or by a refused one.
    void TearDown() override { EXPECT_EQ(Font::LiveCount(), 0u); }

    // Reuses one file name. CreateByName shares a live font of the same name, so a test should
    // release its font before it opens other bytes here.
    Reference<Font> Open(const std::vector<std::uint8_t>& bytes)
    {
        folder.Write("small.font", bytes);
        return Font::CreateByName("small.font");
    }

    Testing::DataFolder folder;
};

TEST_F(FontTest, GlyphsAreFoundThroughTheirBuckets)
{
    const Reference<Font> font = Open(tools::WriteFont(SmallFont()));
    struct Case {
        std::uint32_t codePoint;
        unsigned width;  // 0: not in the font
    };
    // 0xF600 and 0x10041 have the same low 16 bits as 0x1F600 and 'A', so a lookup that cut code
    // points to 16 bits would wrongly find them.
    const Case cases[] = {{'A', 5}, {'B', 6}, {0x1F600, 7}, {'*', 4}, {'C', 0}, {0xF600, 0}, {0x1'0041, 0}};
    for (const Case& c : cases) {
        // FindGlyph returns its second argument when the font lacks the code point; 99 is past the
        // four glyphs, so it cannot be mistaken for a real index.
        const std::uint32_t index = font->FindGlyph(c.codePoint, 99);
        if (c.width == 0) {
            EXPECT_EQ(index, 99u) << c.codePoint;
            continue;
        }
        ASSERT_NE(index, 99u) << c.codePoint;
        // The same lookup with the hash worked out by the caller must reach the same glyph.
        EXPECT_EQ(font->FindGlyphInBucket(c.codePoint, HashWord(c.codePoint), 0), index);
        const FontGlyph glyph = font->Glyph(index);
        EXPECT_EQ(glyph.codePoint, c.codePoint);
        EXPECT_EQ(glyph.width, c.width);
        EXPECT_EQ(glyph.height, 3);
        EXPECT_EQ(glyph.spaceBefore, 1);
        EXPECT_EQ(glyph.spaceAfter, 2);
        EXPECT_EQ(glyph.drop, 1);
        ASSERT_NE(glyph.bitmap, nullptr);
        EXPECT_EQ(glyph.bitmap[0], 0x99);
    }
    // Index 0 means no glyph: its record is empty, so callers can use 0 as the fallback of a
    // lookup.
    const FontGlyph none = font->Glyph(0);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.bitmap, nullptr);
}

TEST_F(FontTest, ABucketWhoseRangeDoesNotRiseIsEmpty)
{
    std::vector<std::uint8_t> file = tools::WriteFont(SmallFont());
    // Its start moved past its end: the glyph there can no longer be found.
    const std::size_t entry = BucketEntry(file, 'A');
    // Writes a start of 4 in little-endian order. With four glyphs no bucket ends after 4, so the
    // range is empty. The file still loads, because refusal needs every bucket to find nothing.
    file[entry] = 4;
    file[entry + 1] = 0;
    const Reference<Font> font = Open(file);
    EXPECT_EQ(font->FindGlyph('A', 7), 7u);
}

TEST_F(FontTest, KerningNeedsBothGlyphsAndARecordOfThePair)
{
    const Reference<Font> font = Open(tools::WriteFont(SmallFont()));
    const std::uint32_t a = font->FindGlyph('A', 0), b = font->FindGlyph('B', 0);
    // The hash sum is the same for both orders of the pair, so A-B and B-A lead to the same
    // bucket. Only the glyph indexes tell them apart, which is why b before a must give 0.
    const std::uint32_t sum = HashWord('A') + HashWord('B');
    EXPECT_EQ(font->Kerning(sum, a, b), -2);
    EXPECT_EQ(font->Kerning(sum, b, a), 0);
    EXPECT_EQ(font->Kerning(sum, a, 0), 0);
    EXPECT_EQ(font->Kerning(sum, 0, b), 0);
}

TEST_F(FontTest, MetricsAndVariants)
{
    tools::FontSource source = SmallFont();
    source.variantCount = 1;
    // Each glyph gets its own bitmap again as its one variant, shifted by (-1, -2).
    for (auto& glyph : source.glyphs)
        glyph.variants = {{glyph.bitmap, -1, -2}};
    const Reference<Font> font = Open(tools::WriteFont(source));
    EXPECT_EQ(font->Ascent(), 12);
    EXPECT_EQ(font->Descent(), -4);
    EXPECT_EQ(font->LineGap(), 3);
    // Ascent minus descent, 12 - (-4) = 16; the line gap of 3 is not part of it.
    EXPECT_EQ(font->LineHeight(), 16);
    EXPECT_EQ(font->VariantCount(), 1u);
    const FontVariant variant = font->Variant(0, font->FindGlyph('B', 0));
    EXPECT_EQ(variant.width, 6);
    EXPECT_EQ(variant.x, -1);
    EXPECT_EQ(variant.y, -2);
    EXPECT_NE(variant.bitmap, nullptr);
    // Glyph 0 has no variant, and variant 1 is past the only one; both give an empty result
    // instead of an error.
    EXPECT_EQ(font->Variant(0, 0).width, 0);
    EXPECT_EQ(font->Variant(1, 1).width, 0);
}

TEST_F(FontTest, OneSharedFontPerFileAndTheBytesStayAsLoaded)
{
    const std::vector<std::uint8_t> bytes = tools::WriteFont(SmallFont());
    Reference<Font> first = Open(bytes);
    // The name differs only in case and still finds the font that is already loaded.
    Reference<Font> second = Font::CreateByName("SMALL.font");
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(first->ReferenceCount(), 2u);
    EXPECT_EQ(Font::LiveCount(), 1u);
    // Read in place: nothing is rewritten, not even the prepared flag.
    EXPECT_EQ(std::memcmp(first->File().Data(), bytes.data(), bytes.size()), 0);
    // This copy shares the loaded bytes and keeps them alive after the font is gone, so the count
    // can still be read then. It must fall by exactly one, the font's own share.
    const DataFile file = first->File();
    const std::uint32_t uses = file.UseCount();
    second.Reset();
    EXPECT_EQ(first->ReferenceCount(), 1u);
    first.Reset();
    EXPECT_EQ(file.UseCount(), uses - 1);
}

TEST_F(FontTest, BadFilesAreRefusedByName)
{
    const std::vector<std::uint8_t> good = tools::WriteFont(SmallFont());
    std::vector<std::uint8_t> zeroedHeader = good;
    std::fill_n(zeroedHeader.begin(), kFontHeaderSize, 0);
    // Every bucket index entry 0: no bucket's range rises.
    std::vector<std::uint8_t> emptyBuckets = good;
    std::uint32_t bucketIndex;
    std::memcpy(&bucketIndex, &good[16], 4);
    // Eight buckets need nine entries, as the last one closes the final bucket, so 18 bytes are
    // cleared.
    std::fill_n(emptyBuckets.begin() + bucketIndex, ((1u << good[12]) + 1) * 2, 0);
    // Returns a copy of the good file with the low bytes of value, width of them, written at the
    // given offset. The good file stays unchanged for the next case.
    const auto patched = [&](std::size_t at, std::uint32_t value, std::size_t width) {
        std::vector<std::uint8_t> file = good;
        std::memcpy(&file[at], &value, width);
        return file;
    };
    // Offsets of the glyph and kerning tables, read from the header, so the cases can change
    // fields inside the tables; byte 16 of a glyph record is its bitmap offset.
    std::uint32_t glyphs, kernings;
    std::memcpy(&glyphs, &good[24], 4);
    std::memcpy(&kernings, &good[20], 4);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        const char* message;
    };
    const Case cases[] = {
        {"short", std::vector<std::uint8_t>(good.begin(), good.begin() + 40), "too short for its header"},
        {"more glyphs than records", patched(8, 400, 2), "glyph records"},
        {"glyph records outside", patched(24, std::uint32_t(good.size() - 8), 4), "glyph records"},
        {"bitmap outside", patched(glyphs + 16, std::uint32_t(good.size() - 1), 4), "bitmap"},
        {"sized glyph without bitmap", patched(glyphs + 16, 0, 4), "has no bitmap"},
        {"bucket past the glyphs", patched(BucketEntry(good, 'B') + 2, 9, 2), "reaches past its 4 glyphs"},
        {"kerning records outside", patched(kernings + 2 * ((1u << good[13]) - 1), 60000, 2), "kerning records"},
        {"variants without records", patched(38, 1, 1), "no variant records"},
        {"too many bucket bits", patched(12, 17, 1), "bucket bits"},
        {"zeroed header", zeroedHeader, "has no glyphs"},
        {"no glyph bucket index", patched(16, 0, 4), "has 4 glyphs but no glyph bucket that finds any of them"},
        {"every bucket empty", emptyBuckets, "has 4 glyphs but no glyph bucket that finds any of them"},
    };
    // Each case overwrites the same file. A font that loads is reported without ending the loop,
    // and a refusal must name both the file and the table at fault.
    for (const Case& c : cases) {
        folder.Write("bad.font", c.file);
        try {
            Font::CreateByName("bad.font");
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const Exception& error) {
            EXPECT_THAT(error.what(), HasSubstr("\"bad.font\"")) << c.what;
            EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.what;
        }
    }
}

}  // namespace
}  // namespace Ostrel
