/*
 * Checks the bytes that the volume and data table writers produce, in memory and without the
 * command line tool. Each test builds a small volume, table, resource or payload and reads its
 * fields back at fixed offsets, so a change of layout shows up here. U32At reads the numbers, and
 * InflateRaw unpacks compressed data with zlib itself rather than with the project's own reader.
 * The name hash comes from the engine, which ties the writer's entries to the function the engine
 * looks names up with.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>
#include <zlib.h>

#include "Win/Hash/Hash.h"
#include "volume/DataTableWriter.h"
#include "volume/VolumeWriter.h"

namespace {

using tools::Bytes;

// Copies the bytes because `at` need not be aligned for a 32-bit read. The value is in the
// machine's own byte order, and four bytes must exist from `at` on.
std::uint32_t U32At(const Bytes& bytes, std::size_t at)
{
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

Bytes InflateRaw(const std::uint8_t* data, std::size_t size, std::size_t unpacked)
{
    Bytes out(unpacked);
    z_stream stream = {};
    // Negative window bits tell zlib to expect a bare deflate stream, without its header and
    // checksum; 15 allows the full 32 KB window.
    inflateInit2(&stream, -15);
    stream.next_in = const_cast<std::uint8_t*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // The output buffer has exactly the expected size, so a stream that unpacks to more can't
    // reach its end and fails here.
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    inflateEnd(&stream);
    return out;
}

TEST(VolumeKit, RejectsNamesWithTheSameHash)
{
    // The names differ only in case, and the hash ignores case, so the second Add must throw in
    // both writers.
    tools::VolumeWriter volume;
    volume.Add("Models/Hero.model", {1});
    EXPECT_THROW(volume.Add("models/hero.MODEL", {2}), std::invalid_argument);
    tools::DataTableWriter table;
    table.AddFile("boot.vol", {1});
    EXPECT_THROW(table.AddFile("BOOT.VOL", {2}), std::invalid_argument);
}

TEST(VolumeKit, LooseVolumeCarriesBothLengthsAndARawDeflateStream)
{
    tools::VolumeWriter volume;
    volume.Add("a.txt", Bytes(1000, 'a'));
    const Bytes image = volume.Image();
    const Bytes loose = tools::LooseVolume(image);

    ASSERT_GE(loose.size(), 16u);
    // The stored length leaves out the 16 bytes of the header; the unpacked length next to it is
    // that of the whole image.
    EXPECT_EQ(U32At(loose, 8), loose.size() - 16);
    EXPECT_EQ(U32At(loose, 12), image.size());
    EXPECT_EQ(InflateRaw(loose.data() + 16, loose.size() - 16, image.size()), image);
}

TEST(VolumeKit, ImageEntriesAreSortedByBucketWithAlignedData)
{
    tools::VolumeWriter volume;
    for (const char* name : {"one", "two", "three", "four", "five"})
        volume.Add(name, Bytes(7, static_cast<std::uint8_t>(name[0])));
    // Two bucket bits make four buckets.
    const Bytes image = volume.Image(2);

    EXPECT_EQ(image[5], 0) << "fixed-up flag";
    EXPECT_EQ(image[6], 2) << "bucket bits";
    const std::uint32_t buckets = U32At(image, 8);
    const std::uint32_t count = U32At(image, 12);
    const std::uint32_t entries = U32At(image, 16);
    ASSERT_EQ(count, 5u);
    // One start for each of the four buckets and a closing one equal to the entry count, so bucket
    // k runs from start[k] up to start[k + 1]. An empty bucket has two equal numbers and the inner
    // loop skips it.
    std::uint16_t start[5];
    std::memcpy(start, image.data() + buckets, sizeof start);
    EXPECT_EQ(start[0], 0);
    EXPECT_EQ(start[4], 5);
    for (std::uint32_t k = 0; k < 4; ++k) {
        for (std::uint32_t i = start[k]; i < start[k + 1]; ++i) {
            // An entry takes 20 bytes: the hash at 0, then the offsets of name and data at 4 and
            // 8, and the size at 16.
            const std::size_t entry = entries + 20 * i;
            const char* name = reinterpret_cast<const char*>(image.data() + U32At(image, entry + 4));
            EXPECT_EQ(U32At(image, entry), Ostrel::HashFileName(name));
            // The low two bits of the hash choose the bucket: a hash ending in binary 10 belongs
            // to bucket 2.
            EXPECT_EQ(U32At(image, entry) & 3, k);
            EXPECT_EQ(U32At(image, entry + 8) % 16, 0u);
            EXPECT_EQ(image[U32At(image, entry + 8)], static_cast<std::uint8_t>(name[0]));
            EXPECT_EQ(U32At(image, entry + 16), 7u);
        }
    }
}

TEST(VolumeKit, ResourceForTheDataLibraryIsEightyBytesWithAnEmptyTableAtForty)
{
    const Bytes resource = tools::NonVolatileResource("Talvenor.data", false);
    // 40 bytes come before the table and the empty table takes 40 more.
    ASSERT_EQ(resource.size(), 80u);
    EXPECT_EQ(U32At(resource, 0), 0x19F22CFDu);
    EXPECT_EQ(resource[4], 0);
    EXPECT_EQ(resource[5], 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(resource.data() + U32At(resource, 8)), "Talvenor.data");
    ASSERT_EQ(U32At(resource, 12), 40u);
    EXPECT_EQ(U32At(resource, 40), 0x48A6647Du);
    EXPECT_EQ(U32At(resource, 40 + 12), 0u) << "entry count";
    EXPECT_EQ(U32At(resource, 40 + 28), 40u) << "total size";
}

TEST(VolumeKit, PayloadTrailerGivesTheTableSize)
{
    tools::DataTableWriter writer;
    writer.AddFile("x.txt", {'x'});
    const Bytes table = writer.Table();
    const Bytes executable = tools::AppendPayload(Bytes(33, 0xCC), table);
    // The trailer is the last 16 bytes, so the table can be found from the end of the file
    // whatever the executable's length, here an odd 33.
    ASSERT_EQ(executable.size(), 33 + table.size() + 16);
    EXPECT_EQ(U32At(executable, executable.size() - 16), 0x5F8F568Fu);
    EXPECT_EQ(U32At(executable, executable.size() - 12), 0u);
    EXPECT_EQ(U32At(executable, executable.size() - 8), table.size());
}

}  // namespace
