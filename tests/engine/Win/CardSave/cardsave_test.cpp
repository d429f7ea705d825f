/*
 * Checks the save image that registered participants fill and read back, and the hash and size
 * recorded for it. A Participant is registered for as long as it lives, in order of construction.
 * ComputeLayout hashes the names in that order, builds the image through the write functions and
 * records its size; WriteAll and ReadAll later run the same participants over an image. The
 * registry and the recorded values are shared by the whole process, so a test calls ComputeLayout
 * after declaring its participants and lets them go at the end of their scope.
 */
#include "Win/CardSave/CardSave.h"

#include "Win/Os/Exception.h"
#include "Win/Os/Format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Ostrel::CardSave::Image;
using Ostrel::CardSave::Participant;

// For participants that matter by name alone: it adds no bytes and reads none.
void Ignore(Image&) {}

// A participant like the game's: a u32 length and then that many bytes, both at alignment 1.
std::string g_slots;
// Append makes room and returns where to write. Each piece is filled before the next Append, so no
// pointer has to stay good while the image grows.
void WriteSlots(Image& image)
{
    const auto length = static_cast<std::uint32_t>(g_slots.size());
    std::memcpy(image.Append(4, 1), &length, 4);
    std::memcpy(image.Append(length, 1), g_slots.data(), length);
}
// Has to read in the order WriteSlots wrote, length first, since the length tells how many bytes
// follow. It is copied out with memcpy because alignment 1 promises nothing about its address.
void ReadSlots(Image& image)
{
    std::uint32_t length;
    std::memcpy(&length, image.Read(4, 1), 4);
    g_slots.assign(reinterpret_cast<const char*>(image.Read(length, 1)), length);
}

TEST(CardSave, TheGamesParticipantRoundTripsAndNamesTheSaveFile)
{
    // The reader comes before the writer. Both have the same signature, so swapping them would
    // still compile.
    const Participant game("Talvenor8", ReadSlots, WriteSlots);
    // Pinned with an independent lookup2: HashString("Talvenor8"), then lookup2 of its 4 bytes.
    EXPECT_EQ(game.NameHash(), 0x293BEB5Du);

    g_slots = "slot data";
    Image image;
    // A size of 0 means that the size of the image just built is recorded: 4 bytes of length and 9
    // of text make 13.
    Ostrel::CardSave::ComputeLayout(0, image);
    EXPECT_EQ(Ostrel::CardSave::GetLayoutHash(), 0x5917EC80u);
    EXPECT_EQ(Ostrel::FormatString("Talvenor_%08X.svd", Ostrel::CardSave::GetLayoutHash()), "Talvenor_5917EC80.svd");
    EXPECT_EQ(Ostrel::CardSave::GetImageSize(), 13u);
    ASSERT_EQ(image.Size(), 13u);
    // The lengths are given because the zeros in the length field would otherwise end the strings
    // early. The length 9 is stored with its low byte first.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.Data()), 13), std::string("\x09\0\0\0slot data", 13));

    g_slots = "changed";
    Ostrel::CardSave::WriteAll(image);  // rebuilt from scratch, not appended
    ASSERT_EQ(image.Size(), 11u);
    Image stored;
    // Assign gives a fresh image whose reading starts at the front, as one loaded from a file
    // would.
    stored.Assign(image.Data(), image.Size());
    g_slots.clear();
    Ostrel::CardSave::ReadAll(stored);
    EXPECT_EQ(g_slots, "changed");
    EXPECT_EQ(Ostrel::CardSave::GetImageSize(), 13u);  // fixed by ComputeLayout alone
}

// The first participant leaves the image at an odd size, so alignment counts from the start of
// the image, not of the participant's part; the readers carry the cursor from one to the next.
const std::uint8_t* g_read[3];
// "abc" takes bytes 0 to 2, byte 3 is padding, and "defg" takes 4 to 7.
void WriteFirst(Image& image)
{
    std::memcpy(image.Append(3, 1), "abc", 3);
    std::memcpy(image.Append(4, 4), "defg", 4);
}
void ReadFirst(Image& image)
{
    g_read[0] = image.Read(3, 1);
    g_read[1] = image.Read(4, 4);
}
// Goes on where WriteFirst stopped: "h" is byte 8, and alignment 8 then moves "ij" from 9 up to
// 16, with zeros between. The image ends at 18.
void WriteSecond(Image& image)
{
    std::memcpy(image.Append(1, 1), "h", 1);
    std::memcpy(image.Append(2, 8), "ij", 2);
}
void ReadSecond(Image& image)
{
    // The result is not needed, but the read is: it moves the cursor past "h" to 9. Without it the
    // next read, aligned to 8, would start at 8 instead of 16.
    image.Read(1, 1);
    g_read[2] = image.Read(2, 8);
}

TEST(CardSave, PiecesAreAlignedFromTheStartOfTheImageAndZeroPadded)
{
    const Participant first("first", ReadFirst, WriteFirst);
    const Participant second("second", ReadSecond, WriteSecond);
    Image image;
    Ostrel::CardSave::ComputeLayout(0, image);
    ASSERT_EQ(image.Size(), 18u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.Data()), 18),
              std::string("abc\0defgh\0\0\0\0\0\0\0ij", 18));

    Image stored;
    stored.Assign(image.Data(), image.Size());
    Ostrel::CardSave::ReadAll(stored);
    EXPECT_EQ(g_read[0] - stored.Data(), 0);
    EXPECT_EQ(g_read[1] - stored.Data(), 4);
    EXPECT_EQ(g_read[2] - stored.Data(), 16);
}

TEST(CardSave, LayoutHashDependsOnNamesAndOrderOnly)
{
    Image image;
    std::uint32_t forward, backward, renamed;
    {
        // Declaration order is registration order. The inner scopes end the registrations, so the
        // next block starts from an empty registry.
        const Participant a("a", Ignore, WriteFirst), b("b", Ignore, Ignore);
        Ostrel::CardSave::ComputeLayout(0, image);
        forward = Ostrel::CardSave::GetLayoutHash();
    }
    {
        const Participant b("b", Ignore, Ignore), a("a", Ignore, Ignore);
        Ostrel::CardSave::ComputeLayout(0, image);
        backward = Ostrel::CardSave::GetLayoutHash();
    }
    {
        const Participant a("a", Ignore, Ignore), b("B", Ignore, Ignore);
        Ostrel::CardSave::ComputeLayout(0, image);
        renamed = Ostrel::CardSave::GetLayoutHash();
    }
    EXPECT_NE(forward, backward);
    EXPECT_NE(forward, renamed);  // names are hashed case-sensitively
    {
        // The same names in the same order as the first block, but "a" now writes nothing, so an
        // equal hash shows that the content plays no part.
        const Participant a("a", Ignore, Ignore), b("b", Ignore, Ignore);
        Ostrel::CardSave::ComputeLayout(0, image);
        EXPECT_EQ(Ostrel::CardSave::GetLayoutHash(), forward);  // what they write does not count
    }
}

TEST(CardSave, RecordedSizeAndEmptyRegistry)
{
    Image image;
    Ostrel::CardSave::ComputeLayout(0, image);
    EXPECT_EQ(Ostrel::CardSave::GetLayoutHash(), 0xBD49D10Du);  // lookup2 of no bytes
    EXPECT_EQ(Ostrel::CardSave::GetImageSize(), 0u);
    EXPECT_EQ(image.Size(), 0u);
    EXPECT_EQ(image.Data(), nullptr);

    g_slots = "xyz";
    const Participant game("Talvenor8", ReadSlots, WriteSlots);
    // The image needs 4 + 3 = 7 bytes. A size other than 0 is recorded as given, whether too small
    // or too large, and the image is neither cut nor padded to it.
    for (std::uint32_t size : {4u, 4096u}) {
        Ostrel::CardSave::ComputeLayout(size, image);
        EXPECT_EQ(Ostrel::CardSave::GetImageSize(), size);
        EXPECT_EQ(image.Size(), 7u);
    }
}

TEST(CardSave, ReadingPastTheEndThrowsAndKeepsTheCursor)
{
    Image image;
    image.Assign("\1\2\3\4\5", 5);
    // The second size is the largest a size_t can hold; it must be refused like a read that is one
    // byte too long.
    const struct {
        std::size_t n, alignment;
    } tooFar[] = {{6, 1}, {~std::size_t{0}, 1}};
    for (const auto& r : tooFar) {
        EXPECT_THROW(image.Read(r.n, r.alignment), Ostrel::Exception) << r.n << " at " << r.alignment;
    }
    EXPECT_EQ(image.Read(1, 1), image.Data());          // the failed reads moved nothing
    EXPECT_THROW(image.Read(2, 4), Ostrel::Exception);  // aligned to 4, it would end at 6
    EXPECT_THROW(image.Read(0, 8), Ostrel::Exception);  // aligned to 8, it would start past the end
    // From offset 1 this reads up to 4, and the next read takes the last byte. A read of 0 bytes
    // at offset 5, the very end, is still allowed, while 1 byte there is not.
    EXPECT_EQ(image.Read(3, 1), image.Data() + 1);
    EXPECT_EQ(image.Read(1, 1), image.Data() + 4);
    EXPECT_EQ(image.Read(0, 1), image.Data() + 5);
    try {
        image.Read(1, 1);
        FAIL() << "no exception";
    } catch (const Ostrel::Exception& e) {
        EXPECT_STREQ(e.what(), "CardSave : reading 1 bytes at offset 5 passes the end of the image (5 bytes)");
    }

    Image empty;
    EXPECT_EQ(empty.Data(), nullptr);
    EXPECT_THROW(empty.Read(1, 1), Ostrel::Exception);
}

}  // namespace
