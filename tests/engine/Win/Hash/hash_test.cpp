/*
 * Pins the engine's hash functions to known lookup2 values and to each other. The length-based
 * hash is checked first, and the string, word and file-name variants are then compared with it or
 * with fixed values. File-name hashing is the same hash taken over bytes folded to lower case, so
 * a change to the folding table changes the file-name results too.
 */
#include "Win/Hash/Hash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Values computed once by an independent implementation of Bob Jenkins' lookup2 (initial value 0).
TEST(Hash, Lookup2MatchesTheReferenceAlgorithm)
{
    std::string longInput;
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 256; ++b)
            longInput += static_cast<char>(b);
    longInput += "tail bytes";  // 778 bytes: 64 blocks and a 10-byte tail

    const struct {
        std::string input;
        std::uint32_t hash;
    } cases[] = {
        {"", 0xBD49D10Du},
        {"hello world", 0x1AA919E6u},    // 11: tail only
        {"hello world!", 0x1ECCB293u},   // 12: one block, empty tail
        {"hello world!!", 0x448A230Cu},  // 13: one block, one-byte tail
        {"The quick brown fox jumps over the lazy dog", 0xFC1558DEu},
        {longInput, 0xC5D432C3u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.size());
        EXPECT_EQ(Ostrel::HashLookup2(c.input.data(), c.input.size()), c.hash);
        // HashString stops at the first zero byte. The long input begins with one, so only the
        // call with an explicit length can cover it.
        if (c.input.find('\0') == std::string::npos) {
            EXPECT_EQ(Ostrel::HashString(c.input.c_str()), c.hash);
        }
    }
}

TEST(Hash, WordIsLookup2OfLittleEndianBytes)
{
    EXPECT_EQ(Ostrel::HashWord(0x12345678u), 0x1D6287DEu);
    for (std::uint32_t v : {0u, 1u, 0x80000000u, 0xFFFFFFFFu, 0x12345678u}) {
        // Built by shifts, so the order does not depend on the host: 0x12345678 gives 78 56 34 12.
        const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        EXPECT_EQ(Ostrel::HashWord(v), Ostrel::HashLookup2(bytes, 4)) << v;
    }
}

TEST(Hash, FoldingTableFoldsOnlyAsciiCapitals)
{
    for (int b = 0; b < 256; ++b) {
        const int want = b >= 'A' && b <= 'Z' ? b + 32 : b;
        EXPECT_EQ(Ostrel::HashFoldTable[b], want) << b;
    }
}

TEST(Hash, FileNamesIgnoreAsciiCaseAndStringsDoNot)
{
    // Pinned with the reference algorithm over the lower-case and the mixed-case bytes.
    EXPECT_EQ(Ostrel::HashFileName("Data/Level_01.VOL"), 0xE08CB8D2u);
    EXPECT_EQ(Ostrel::HashFileName("data/level_01.vol"), 0xE08CB8D2u);
    EXPECT_EQ(Ostrel::HashString("data/level_01.vol"), 0xE08CB8D2u);
    EXPECT_EQ(Ostrel::HashString("Data/Level_01.VOL"), 0x79F6440Au);

    const std::string mixed = "Data/Level_01.VOL";
    EXPECT_EQ(Ostrel::HashLookup2NoCase(mixed.data(), mixed.size()), 0xE08CB8D2u);

    // Separators are not unified: the same path written with '\' and with '/' has two different
    // hashes.
    EXPECT_NE(Ostrel::HashFileName("data\\level_01.vol"), Ostrel::HashFileName("data/level_01.vol"));
    // The capital and small letters differ only in their second UTF-8 byte, 0x89 against 0xA9, and
    // bytes above ASCII are left unfolded.
    EXPECT_NE(Ostrel::HashFileName("\xC3\x89t\xC3\xA9.vol"), Ostrel::HashFileName("\xC3\xA9t\xC3\xA9.vol"));  // É / é
    // A range one too wide would show here: '@' (0x40) plus 32 would become '`' (0x60).
    EXPECT_EQ(Ostrel::HashFileName("[@`{]"), Ostrel::HashString("[@`{]"));  // neighbours of the letters
}

}  // namespace
