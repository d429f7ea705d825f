/*
 * Checks the byte readers and writers over memory, and transfer_exact, which repeats short reads
 * or writes until the whole count is done. A reader signals its end in two steps, first a read of
 * 0 bytes and then an exception, and several tests follow that state from call to call.
 */
#include "services/re/binary_stream.h"
#include "services/re/iterator_reader.h"
#include "services/re/iterator_writer.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;

TEST(IteratorReader, ShortReadThenEmptyReadThenError)
{
    const bytes data{1, 2};
    auto reader = re::make_iterator_reader(data.data(), data.size());
    std::array<std::uint8_t, 4> buffer{};
    EXPECT_EQ(reader->read(buffer.data(), 4), 2u);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[1], 2);
    EXPECT_EQ(reader->read(buffer.data(), 2), 0u);
    EXPECT_THROW(reader->read(buffer.data(), 2), re::xstream_error);
}

// The read of 0 bytes sets a flag that would make the next read throw. Asking for nothing clears
// it, so the end is reported gently once more before the exception.
TEST(IteratorReader, ReadOfNothingClearsTheFailedFlag)
{
    const bytes data{7};
    re::iterator_reader reader(data.data(), data.size());
    std::uint8_t byte = 0;
    EXPECT_EQ(reader.read(&byte, 1), 1u);
    EXPECT_EQ(reader.read(&byte, 1), 0u);
    EXPECT_EQ(reader.read(&byte, 0), 0u);
    EXPECT_EQ(reader.read(&byte, 1), 0u);
    EXPECT_THROW(reader.read(&byte, 1), re::xstream_error);
}

TEST(IteratorReader, TransferExactRaisesWhenTheDataEndsEarly)
{
    const bytes data{1, 2};
    re::iterator_reader reader(data.data(), data.size());
    std::array<std::uint8_t, 4> buffer{};
    EXPECT_THROW(re::transfer_exact(reader, buffer.data(), 4), re::xstream_error);
    // The two bytes that were there are consumed even though the transfer failed.
    EXPECT_EQ(reader.remaining(), 0u);
}

TEST(IteratorReader, TransferExactReadsAcrossShortReads)
{
    // A reader that delivers one byte per call.
    struct trickle : re::binary_reader {
        std::size_t read(void* buffer, std::size_t count) override
        {
            if (count == 0)
                return 0;
            *static_cast<std::uint8_t*>(buffer) = next++;
            return 1;
        }
        std::uint8_t next = 10;
    } reader;
    std::array<std::uint8_t, 3> buffer{};
    // The result is the size of a single read, 1, and not the 3 bytes transferred.
    EXPECT_EQ(re::transfer_exact(reader, buffer.data(), 3), 1u);
    EXPECT_EQ(buffer, (std::array<std::uint8_t, 3>{10, 11, 12}));
}

TEST(IteratorReader, SkipTakesAtMost8192PerCall)
{
    const bytes data(10000, 0);
    re::iterator_reader reader(data.data(), data.size());
    EXPECT_EQ(reader.skip(0), 0u);
    EXPECT_EQ(reader.skip(10000), 8192u);
    // The first call stops at 8192, which leaves 10000 - 8192 = 1808 for this one.
    EXPECT_EQ(reader.skip(10000), 10000u - 8192u);
    EXPECT_EQ(reader.remaining(), 0u);
}

TEST(IteratorWriter, AppendsAndRoundTrips)
{
    bytes out{0xAA};
    auto writer = re::make_iterator_writer(out);
    const std::uint32_t value = 0x04030201;
    EXPECT_EQ(re::transfer_exact(*writer, &value, sizeof value), 4u);
    EXPECT_EQ(writer->write(&value, 0), 0u);
    writer->flush();
    // The value's lowest byte comes first in memory on a little-endian machine, hence 1, 2, 3, 4
    // after the existing 0xAA.
    EXPECT_EQ(out, (bytes{0xAA, 1, 2, 3, 4}));

    re::iterator_reader reader(out.data() + 1, 4);
    std::uint32_t back = 0;
    re::transfer_exact(reader, &back, sizeof back);
    EXPECT_EQ(back, value);
}

TEST(IteratorWriter, InsertsAtItsPosition)
{
    bytes out{1, 4};
    re::iterator_writer writer(out, 1);
    const std::uint8_t middle[] = {2, 3};
    EXPECT_EQ(writer.write(middle, 2), 2u);
    // Starting at 1, the two bytes move the position to 3, and the old 4 is pushed back instead of
    // overwritten.
    EXPECT_EQ(writer.position(), 3u);
    EXPECT_EQ(out, (bytes{1, 2, 3, 4}));
}

TEST(TransferExact, WriterThatTakesNothingThrowsInsteadOfHanging)
{
    struct full : re::binary_writer {
        // Reports no progress and no error, which a plain retry loop would repeat forever.
        std::size_t write(const void*, std::size_t) override { return 0; }
        void flush() override {}
    } writer;
    const std::uint8_t byte = 1;
    EXPECT_THROW(re::transfer_exact(writer, &byte, 1), re::xstream_error);
}

}  // namespace
