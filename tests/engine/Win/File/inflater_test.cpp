/*
 * Packs generated data with zlib and unpacks it through the engine's inflater, comparing the
 * bytes, the progress counters and the error texts. An inflater is created for a mode, given an
 * output buffer, then fed input in one or more calls; it keeps its place between calls until a
 * reset starts a new stream. The tests vary chunk size, mode, output space and number of resets
 * around that cycle.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zlib.h>

#include "Win/File/Inflater.h"
#include "Win/Os/Exception.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Negative window bits make zlib write a raw deflate stream, positive ones add the zlib header and
// checksum; 15 means a 32 KiB window either way.
Bytes Deflate(const Bytes& data, int windowBits)
{
    z_stream stream = {};
    deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    // Sized for the worst case, so the single Z_FINISH call below can complete the stream; the
    // surplus is cut off afterwards.
    Bytes out(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Mixed content: runs, text and noise, so the stream has every kind of block.
Bytes Sample(std::size_t size)
{
    Bytes data(size);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        // Every third 4096-byte block is noise: bytes 0 to 4095 are random, 4096 to 12287 cycle
        // through 'a' to 'g', and 12288 starts noise again. The noise takes the top byte of the
        // state because the low bits of such a generator repeat quickly.
        data[i] =
            (i / 4096) % 3 == 0 ? static_cast<unsigned char>(state >> 24) : static_cast<unsigned char>('a' + i % 7);
    }
    return data;
}

struct InflaterHolder {
    explicit InflaterHolder(int mode) : inflater(Ostrel::InflaterCreate(mode)) {}
    ~InflaterHolder() { Ostrel::InflaterRelease(inflater); }
    Ostrel::Inflater* inflater;
};

// Returns an empty string on success. The consumed count is dropped, so callers compare the output
// to know that the data arrived.
std::string InflateError(Ostrel::Inflater* inflater, const Bytes& input, Bytes& output)
{
    Ostrel::InflaterSetOutput(inflater, output.data(), output.size());
    try {
        Ostrel::InflaterInflate(inflater, input.data(), static_cast<std::uint32_t>(input.size()));
    } catch (const Ostrel::Exception& e) {
        return e.what();
    }
    return "";
}

TEST(Inflater, ChunksOfAnySizeGiveTheSameOutput)
{
    const Bytes data = Sample(300000);
    const Bytes packed = Deflate(data, -15);
    InflaterHolder holder(0);
    for (const std::size_t chunk :
         {packed.size(), std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{65537}}) {
        SCOPED_TRACE(chunk);
        Ostrel::InflaterReset(holder.inflater, 0);
        Bytes out(data.size());
        // Set once per pass: later chunks must continue where the previous one stopped writing.
        Ostrel::InflaterSetOutput(holder.inflater, out.data(), out.size());
        for (std::size_t at = 0; at < packed.size(); at += chunk) {
            const auto count = static_cast<std::uint32_t>(std::min(chunk, packed.size() - at));
            Ostrel::InflaterInflate(holder.inflater, packed.data() + at, count);
        }
        EXPECT_TRUE(Ostrel::InflaterFinished(holder.inflater));
        EXPECT_EQ(Ostrel::InflaterOutputCount(holder.inflater), data.size());
        EXPECT_EQ(out, data);
    }
}

TEST(Inflater, ModesReadTheirOwnStreamForms)
{
    const Bytes data = Sample(5000);
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        InflaterHolder holder(mode);
        const Bytes packed = Deflate(data, mode == 0 ? -15 : 15);
        Bytes out(data.size());
        EXPECT_EQ(InflateError(holder.inflater, packed, out), "");
        EXPECT_EQ(out, data);
    }
}

TEST(Inflater, CorruptDataAndFullOutputAreZlibErrors)
{
    const Bytes data = Sample(20000);
    Bytes packed = Deflate(data, -15);
    InflaterHolder holder(0);

    Bytes small(100);
    Ostrel::InflaterSetOutput(holder.inflater, small.data(), small.size());
    // With only 100 bytes of room this call stops early without throwing and reports how much
    // input it used. The next call has input left but no room, can make no progress, and so raises
    // -5, zlib's buffer error.
    const std::uint32_t used =
        Ostrel::InflaterInflate(holder.inflater, packed.data(), static_cast<std::uint32_t>(packed.size()));
    ASSERT_LT(used, packed.size());
    try {
        Ostrel::InflaterInflate(holder.inflater, packed.data() + used,
                                static_cast<std::uint32_t>(packed.size() - used));
        ADD_FAILURE() << "no exception";
    } catch (const Ostrel::Exception& e) {
        EXPECT_STREQ(e.what(), "Inflate error -5");
    }

    Ostrel::InflaterReset(holder.inflater, 0);
    Bytes out(data.size());
    // The low three bits of the first 0xFF mark a final block of type 3, which deflate reserves,
    // so decoding fails at once with a data error.
    const Bytes garbage = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(InflateError(holder.inflater, garbage, out), "Inflate error -3");
}

TEST(Inflater, ArenaHoldsTheStateAndTheWholeWindow)
{
    EXPECT_GT(Ostrel::InflaterArenaSize(), std::size_t{32768});
    // Many resets reuse the arena: a leak of arena space would run out and fail.
    InflaterHolder holder(0);
    const Bytes data = Sample(70000);
    const Bytes packed = Deflate(data, -15);
    for (int i = 0; i < 50; ++i) {
        Ostrel::InflaterReset(holder.inflater, i % 2 == 0 ? 0 : 1);
        // The data is a raw stream, so mode 0 must be restored after the odd rounds switch to mode
        // 1.
        Ostrel::InflaterReset(holder.inflater, 0);
        Bytes out(data.size());
        ASSERT_EQ(InflateError(holder.inflater, packed, out), "");
    }
}

}  // namespace
