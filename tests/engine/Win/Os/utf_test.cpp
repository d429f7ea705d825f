/*
 * Checks the conversions between UTF-8 and UTF-16, first for single code points, then for whole
 * texts. The single-step functions return 0 when input is cut short or room is lacking, and throw
 * when the data is wrong. The whole-text functions stop at the first limit and report how far they
 * came, and the replacing one puts U+FFFD in place of bad bytes. ErrorOf turns a throw into a
 * value, so that good and bad cases can share a table. UTF-8 reaches 0x7FFFFFFF here, far beyond
 * what UTF-16 can hold, which is why some input decodes and then fails to encode.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Win/Os/Exception.h"
#include "Win/Os/Utf.h"

namespace {

using Ostrel::kNoLimit;

// Runs the call and returns the message of the Ostrel::Exception it throws, or nothing.
template <typename F>
std::optional<std::string> ErrorOf(F&& call)
{
    // Only the engine's exception is caught; another type leaves this function and fails the test.
    try {
        call();
    } catch (const Ostrel::Exception& exception) {
        return std::string(exception.what());
    }
    return std::nullopt;
}

std::u16string Units(const WCHAR* text, std::size_t length)
{
    // The explicit length keeps zero units and allows arrays that have no terminator.
    return std::u16string(text, length);
}

TEST(Utf8Decoding, ValidCutShortAndMalformedInput)
{
    // Zero used without an error means that more input is needed, and the code point then has no
    // meaning.
    struct Case {
        std::string bytes;
        std::size_t used;
        std::uint32_t codePoint;
        bool malformed;
    };
    // As an example, E2 82 AC gives 0x2 << 12, 0x02 << 6 and 0x2C, together 0x20AC. The length is
    // judged before the continuation bytes: E2 28 is merely cut short, though 28 is wrong, and
    // becomes malformed once a third byte is there.
    const Case cases[] = {
        {"", 0, 0, false},
        {"A", 1, 0x41, false},
        {"\xC3\xA9", 2, 0xE9, false},
        {"\xE2\x82\xAC", 3, 0x20AC, false},
        {"\xF0\x9F\x98\x80", 4, 0x1F600, false},
        {"\xF8\x88\x80\x80\x80", 5, 0x200000, false},
        {"\xFD\xBF\xBF\xBF\xBF\xBF", 6, 0x7FFFFFFF, false},
        // Overlong forms and surrogate values decode as they stand.
        {std::string("\xC0\x80", 2), 2, 0, false},
        {"\xED\xA0\x80", 3, 0xD800, false},
        // Cut short: the input ends inside the sequence, whatever follows the lead. A lead of
        // 7 or 8 ones counts as that many bytes.
        {"\xC3", 0, 0, false},
        {"\xF0\x9F\x98", 0, 0, false},
        {"\xE2\x28", 0, 0, false},
        {"\xFF", 0, 0, false},
        {"\xFE\x80\x80\x80\x80\x80", 0, 0, false},
        // Malformed: a continuation byte as lead, a lead of 7 or 8 ones, a bad continuation.
        {"\x80", 0, 0, true},
        {"\xBF\x41", 0, 0, true},
        {"\xFE\x80\x80\x80\x80\x80\x80", 0, 0, true},
        {"\xFF\x80\x80\x80\x80\x80\x80\x80", 0, 0, true},
        {"\xC3\x41", 0, 0, true},
        {"\xE2\x28\xA1", 0, 0, true},
        {"\xF0\x9F\xC0\x80", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        std::uint32_t codePoint = 0;
        // No case uses 99 bytes, so a result that was not set cannot pass.
        std::size_t used = 99;
        const auto error = ErrorOf([&] { used = Ostrel::DecodeUtf8(c.bytes.data(), c.bytes.size(), codePoint); });
        if (c.malformed) {
            EXPECT_EQ(error, "Utf8 decoding error");
        } else {
            EXPECT_EQ(error, std::nullopt);
            EXPECT_EQ(used, c.used);
            if (used != 0) {
                EXPECT_EQ(codePoint, c.codePoint);
            }
        }
    }
}

TEST(Utf8Encoding, LengthsRoomAndErrors)
{
    // The room counts bytes. A character that does not fit whole is left out and 0 is returned, so
    // no partial sequence is appended.
    struct Case {
        std::uint32_t codePoint;
        std::size_t room;
        std::string expected;  // empty: nothing appended
        bool error;
    };
    // Five bytes carry 2 + 4 * 6 = 26 bits, hence the limit 0x3FFFFFF; six carry 1 + 5 * 6 = 31,
    // so 0x80000000 has no form and throws. A surrogate value is encoded like other three-byte
    // values.
    const Case cases[] = {
        {0x41, 1, "A", false},
        {0x41, 0, "", false},
        {0xE9, 2, "\xC3\xA9", false},
        {0x20AC, 2, "", false},
        {0x20AC, 3, "\xE2\x82\xAC", false},
        {0xD800, 3, "\xED\xA0\x80", false},
        {0x1F600, 4, "\xF0\x9F\x98\x80", false},
        {0x3FFFFFF, 5, "\xFB\xBF\xBF\xBF\xBF", false},
        {0x7FFFFFFF, kNoLimit, "\xFD\xBF\xBF\xBF\xBF\xBF", false},
        {0x80000000, kNoLimit, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePoint);
        // The text already present has to survive, on an error as well.
        std::string out = "x";
        std::size_t written = 99;
        const auto error = ErrorOf([&] { written = Ostrel::AppendUtf8(c.codePoint, out, c.room); });
        EXPECT_EQ(error, c.error ? std::optional<std::string>("Utf8 encoding error") : std::nullopt);
        EXPECT_EQ(out, "x" + c.expected);
        if (!c.error) {
            EXPECT_EQ(written, c.expected.size());
        }
    }
}

TEST(Utf8Encoding, RoundTripsThroughTheDecoderAtEveryLength)
{
    // After 0, the values are the last of one length and the first of the next: 0x7F takes one
    // byte, 0x80 takes two.
    for (const std::uint32_t codePoint : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x1FFFFFu, 0x200000u,
                                          0x3FFFFFFu, 0x4000000u, 0x7FFFFFFFu}) {
        std::string out;
        const std::size_t written = Ostrel::AppendUtf8(codePoint, out, kNoLimit);
        // Lies outside the encodable range, so an untouched variable cannot match.
        std::uint32_t decoded = 0xFFFFFFFF;
        EXPECT_EQ(Ostrel::DecodeUtf8(out.data(), out.size(), decoded), written) << codePoint;
        EXPECT_EQ(decoded, codePoint);
    }
}

TEST(Utf16Encoding, UnitsRoomAndErrors)
{
    struct Case {
        std::uint32_t codePoint;
        std::size_t room;
        std::u16string expected;
        bool error;
    };
    // For 0x1F600, subtracting 0x10000 leaves 0xF600; its upper ten bits 0x3D give D83D and its
    // lower ten bits 0x200 give DE00. With no room, 0xD800 returns 0 instead of throwing, so a
    // lack of any room is noticed before a bad value.
    const Case cases[] = {
        {0x41, 1, u"A", false},
        {0x41, 0, u"", false},
        {0xFFFF, 1, u"\xFFFF", false},
        {0x1F600, 1, u"", false},
        {0x1F600, 2, {0xD83D, 0xDE00}, false},
        {0x10FFFF, 2, {0xDBFF, 0xDFFF}, false},
        {0xD800, 0, u"", false},
        {0xD800, 2, u"", true},
        {0xDFFF, 2, u"", true},
        {0x110000, 2, u"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePoint);
        WCHAR out[2] = {0x5A5A, 0x5A5A};
        std::size_t written = 99;
        const auto error = ErrorOf([&] { written = Ostrel::EncodeUtf16(c.codePoint, out, c.room); });
        EXPECT_EQ(error, c.error ? std::optional<std::string>("Utf16 encoding error") : std::nullopt);
        if (!c.error) {
            EXPECT_EQ(written, c.expected.size());
            EXPECT_EQ(Units(out, written), c.expected);
            // With nothing written there is no length to compare, and for 0xD800 with no room
            // Utf16Length would throw.
            if (!c.expected.empty()) {
                EXPECT_EQ(Ostrel::Utf16Length(c.codePoint), c.expected.size());
            }
        } else {
            // Utf16Length knows no room, so it rejects the same values by itself.
            EXPECT_EQ(ErrorOf([&] { Ostrel::Utf16Length(c.codePoint); }), "Utf16 encoding error");
        }
    }
}

TEST(Utf16Decoding, PairsCutShortAndErrors)
{
    struct Case {
        std::u16string units;
        std::size_t used;
        std::uint32_t codePoint;
        bool error;
    };
    // A surrogate alone at the end counts as cut short, even a low one such as DC00, because it is
    // judged only when another unit follows. D83D followed by a second high surrogate is an error.
    const Case cases[] = {
        {u"", 0, 0, false},
        {u"A", 1, 0x41, false},
        {{0xD83D, 0xDE00}, 2, 0x1F600, false},
        {{0xDBFF, 0xDFFF, 0x41}, 2, 0x10FFFF, false},
        {{0xD83D}, 0, 0, false},
        {{0xDC00}, 0, 0, false},
        {{0xDC00, 0x41}, 0, 0, true},
        {{0xD83D, 0x41}, 0, 0, true},
        {{0xD83D, 0xD83D}, 0, 0, true},
    };
    for (const Case& c : cases) {
        // Shown as numbers, since a lone surrogate is not printable text.
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>(c.units.begin(), c.units.end())));
        std::uint32_t codePoint = 0;
        std::size_t used = 99;
        const auto error = ErrorOf([&] { used = Ostrel::DecodeUtf16(c.units.data(), c.units.size(), codePoint); });
        EXPECT_EQ(error, c.error ? std::optional<std::string>("Utf16 decoding error") : std::nullopt);
        if (!c.error) {
            EXPECT_EQ(used, c.used);
            if (used != 0) {
                EXPECT_EQ(codePoint, c.codePoint);
            }
        }
    }
}

TEST(Utf8ToUtf16, UsesTheInlineArrayWhenTheTextFitsAndTheHeapOtherwise)
{
    // The result points either into the caller's inline array or into the heap array kept by the
    // buffer, so both must outlive its use.
    Ostrel::WideBuffer buffer;
    WCHAR inlineArray[256];
    std::size_t length = 0;

    // 255 units and the terminator fill the 256 places exactly; one more character would need the
    // heap.
    const std::string exact(255, 'a');
    EXPECT_EQ(Ostrel::Utf8ToUtf16(buffer, exact.c_str(), kNoLimit, inlineArray, 256, &length), inlineArray);
    EXPECT_EQ(length, 255u);

    const std::string longText(300, 'b');
    const WCHAR* heap = Ostrel::Utf8ToUtf16(buffer, longText.c_str(), kNoLimit, inlineArray, 256, &length);
    EXPECT_NE(heap, inlineArray);
    EXPECT_EQ(length, 300u);
    // The string is built up to the first zero unit, so this also checks the terminator.
    EXPECT_EQ(std::u16string(heap), std::u16string(300, u'b'));

    // A text of the same converted length reuses the heap array.
    const std::string otherLong(300, 'c');
    EXPECT_EQ(Ostrel::Utf8ToUtf16(buffer, otherLong.c_str(), otherLong.size(), inlineArray, 256, &length), heap);
    EXPECT_EQ(std::u16string(heap), std::u16string(300, u'c'));

    // The inline array is preferred again, even though the buffer still has a heap array that
    // would fit.
    const WCHAR* shortText = Ostrel::Utf8ToUtf16(buffer, "hi", kNoLimit, inlineArray, 256, &length);
    EXPECT_EQ(shortText, inlineArray);
    EXPECT_EQ(std::u16string(shortText), u"hi");
    EXPECT_EQ(length, 2u);
}

TEST(Utf8ToUtf16, MovesToTheHeapInTheMiddleOfTheText)
{
    Ostrel::WideBuffer buffer;
    // One of the four places is for the terminator, so one is left after "ab". What was already
    // converted must move along with the rest: the result is a, b, D83D, DE00 and c, five units.
    WCHAR inlineArray[4];
    std::size_t length = 0;
    // "ab" fits; the pair for U+1F600 does not fit the one unit left.
    const WCHAR* text = Ostrel::Utf8ToUtf16(buffer,
                                            "ab\xF0\x9F\x98\x80"
                                            "c",
                                            kNoLimit, inlineArray, 4, &length);
    EXPECT_NE(text, inlineArray);
    EXPECT_EQ(std::u16string(text), (std::u16string{u'a', u'b', 0xD83D, 0xDE00, u'c'}));
    EXPECT_EQ(length, 5u);
}

TEST(Utf8ToUtf16, EndsAtNulOrCutShortInputAndReportsBadInput)
{
    Ostrel::WideBuffer buffer;
    WCHAR inlineArray[8];
    std::size_t length = 0;
    // The limit of 5 covers the whole literal, but the NUL after "ab" ends the text first.
    EXPECT_EQ(std::u16string(Ostrel::Utf8ToUtf16(buffer, "ab\0cd", 5, inlineArray, 8, &length)), u"ab");
    // The last two bytes begin a three-byte sequence; they are dropped without an error.
    EXPECT_EQ(std::u16string(Ostrel::Utf8ToUtf16(buffer, "ab\xE2\x82", 4, inlineArray, 8, &length)), u"ab");
    // Three bytes hold the first accented letter and the t, so the second accented letter is not
    // read. The length pointer may be null.
    EXPECT_EQ(std::u16string(Ostrel::Utf8ToUtf16(buffer, "\xC3\xA9t\xC3\xA9", 3, inlineArray, 8, nullptr)), u"\u00E9t");

    EXPECT_EQ(ErrorOf([&] { Ostrel::Utf8ToUtf16(buffer, "a\x80", kNoLimit, inlineArray, 8, &length); }),
              "Utf8 decoding error");
    // These bytes decode to 0xD800, so it is the UTF-16 side that refuses them.
    EXPECT_EQ(ErrorOf([&] { Ostrel::Utf8ToUtf16(buffer, "\xED\xA0\x80", kNoLimit, inlineArray, 8, &length); }),
              "Utf16 encoding error");
    // The same faults met while measuring the part that goes to the heap.
    EXPECT_EQ(ErrorOf([&] { Ostrel::Utf8ToUtf16(buffer, "abcdefghij\x80", kNoLimit, inlineArray, 8, &length); }),
              "Utf8 decoding error");
    // F4 90 80 80 decodes to 0x110000, the first value beyond UTF-16.
    EXPECT_EQ(
        ErrorOf([&] { Ostrel::Utf8ToUtf16(buffer, "abcdefghij\xF4\x90\x80\x80", kNoLimit, inlineArray, 8, &length); }),
        "Utf16 encoding error");
}

TEST(ConvertUtf8ToUtf16, StopsAtTheFirstLimitAndTerminates)
{
    // The room counts units and includes the terminator, while the output count leaves it out. The
    // input count is in bytes.
    struct Case {
        std::string text;
        std::size_t room;
        std::size_t maxCharacters;
        std::u16string expected;
        Ostrel::ConversionCounts counts;
    };
    const std::string smile = "\xF0\x9F\x98\x80";
    // In the second row, room 3 takes h, the accented letter and the terminator: three bytes read,
    // two units, two characters. The pair after "a" needs room 4, and with 3 it is left out whole.
    const Case cases[] = {
        {"h\xC3\xA9llo", 10, kNoLimit, u"h\u00E9llo", {6, 5, 5}},
        {"h\xC3\xA9llo", 3, kNoLimit, u"h\u00E9", {3, 2, 2}},
        {"h\xC3\xA9llo", 10, 1, u"h", {1, 1, 1}},
        {"a" + smile, 3, kNoLimit, u"a", {1, 1, 1}},
        {"a" + smile, 4, kNoLimit, {u'a', 0xD83D, 0xDE00}, {5, 3, 2}},
        {std::string("a\0b", 3), 10, kNoLimit, u"a", {1, 1, 1}},
        {"a\xE2\x82", 10, kNoLimit, u"a", {1, 1, 1}},
        {"abc", 1, kNoLimit, u"", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text) + " room " + std::to_string(c.room));
        WCHAR out[16];
        // A nonzero filling, so that the zero found behind the output must have been written by
        // the call.
        std::fill(std::begin(out), std::end(out), 0x5A5A);
        const Ostrel::ConversionCounts counts =
            Ostrel::ConvertUtf8ToUtf16(c.text.data(), c.text.size(), out, c.room, c.maxCharacters);
        EXPECT_EQ(counts.input, c.counts.input);
        EXPECT_EQ(counts.output, c.counts.output);
        EXPECT_EQ(counts.characters, c.counts.characters);
        EXPECT_EQ(Units(out, counts.output), c.expected);
        EXPECT_EQ(out[counts.output], 0);
    }

    // With no room there is no place even for the terminator, so the array stays untouched.
    WCHAR untouched = 0x5A5A;
    const Ostrel::ConversionCounts none = Ostrel::ConvertUtf8ToUtf16("abc", 3, &untouched, 0, kNoLimit);
    EXPECT_EQ(none.input + none.output + none.characters, 0u);
    EXPECT_EQ(untouched, 0x5A5A);
}

TEST(AppendUtf16AsUtf8, StopsAtTheFirstLimitAndAppends)
{
    struct Case {
        std::u16string units;
        std::size_t room;
        std::size_t maxCharacters;
        bool exact;
        std::string expected;
        Ostrel::ConversionCounts counts;
    };
    // Here the room counts UTF-8 bytes and no terminator: of room 2, "a" leaves one byte, too
    // little for 0xE9. The exact form treats a zero unit as data, the other one ends there. A high
    // surrogate at the end is left unread and is not counted.
    const Case cases[] = {
        {{u'h', 0xE9, 0xD83D, 0xDE00}, kNoLimit, kNoLimit, false, "h\xC3\xA9\xF0\x9F\x98\x80", {4, 7, 3}},
        {{u'a', u'b', 0, u'c'}, kNoLimit, kNoLimit, false, "ab", {2, 2, 2}},
        {{u'a', u'b', 0, u'c'}, kNoLimit, kNoLimit, true, std::string("ab\0c", 4), {4, 4, 4}},
        {{u'a', 0xE9}, 2, kNoLimit, false, "a", {1, 1, 1}},
        {{u'a', 0xE9}, kNoLimit, 1, false, "a", {1, 1, 1}},
        {{u'A', 0xD83D}, kNoLimit, kNoLimit, false, "A", {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::string out = ">";
        const Ostrel::ConversionCounts counts =
            c.exact ? Ostrel::AppendUtf16AsUtf8Exact(c.units.data(), c.units.size(), out, c.room, c.maxCharacters)
                    : Ostrel::AppendUtf16AsUtf8(c.units.data(), c.units.size(), out, c.room, c.maxCharacters);
        EXPECT_EQ(out, ">" + c.expected);
        EXPECT_EQ(counts.input, c.counts.input);
        EXPECT_EQ(counts.output, c.counts.output);
        EXPECT_EQ(counts.characters, c.counts.characters);
    }

    // A lone low surrogate is an error; what was appended before it stays.
    std::string out;
    const std::u16string bad = {u'A', 0xDC00, u'B'};
    EXPECT_EQ(ErrorOf([&] { Ostrel::AppendUtf16AsUtf8(bad.data(), bad.size(), out, kNoLimit, kNoLimit); }),
              "Utf16 decoding error");
    EXPECT_EQ(out, "A");
}

TEST(Utf8ToUtf16Replacing, ShowsUndecodableBytesAsReplacementCharacters)
{
    struct Case {
        std::string text;
        std::u16string expected;
    };
    // A bad continuation costs only the lead byte, so the '(' after C3 is kept. Stray continuation
    // bytes get one replacement apiece. Sequences that decode to a value UTF-16 cannot hold, such
    // as 0xD800 or 0x110000, become one replacement as a whole. A NUL still ends the text.
    const Case cases[] = {
        {"plain \xC3\xA9", u"plain \u00E9"},
        {"a\xC3(b", u"a\uFFFD(b"},
        {"\x80\x80x", u"\uFFFD\uFFFDx"},
        {"ab\xE2\x82", u"ab\uFFFD"},
        // Cut short before the end of the text: one replacement, and the text goes on.
        {"\xFF end", u"\uFFFD end"},
        {"\xFE\x80\x80!", u"\uFFFD!"},
        {"\xED\xA0\x80|\xF4\x90\x80\x80", u"\uFFFD|\uFFFD"},
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        {std::string("a\0b", 3), u"a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ostrel::Utf8ToUtf16Replacing(c.text.data(), c.text.size()), c.expected)
            << ::testing::PrintToString(c.text);
}

}  // namespace
