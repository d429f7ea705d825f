/*
 * Supplies the default skip and the loops that turn partial reads and writes into complete ones.
 */
#include "services/re/binary_stream.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace re {

std::size_t binary_reader::skip(std::size_t count)
{
    if (count == 0)
        return 0;
    std::array<std::uint8_t, 8192> scratch;
    // The skipped bytes land in a stack buffer and are dropped. Asking for 20000 skips 8192 at
    // most, so callers must go by the result.
    return read(scratch.data(), std::min(count, scratch.size()));
}

namespace {

template <typename Byte, typename Transfer>
std::size_t transfer_all(Byte* buffer, std::size_t count, Transfer transfer)
{
    // For 10 bytes delivered as 4 and then 6, the result is 6, not 10. A count of 0 returns 0
    // without calling the stream. One empty transfer is forgiven, and any progress clears the
    // flag.
    std::size_t done = 0;
    std::size_t last = 0;
    bool stalled = false;
    while (done < count) {
        last = transfer(buffer + done, count - done);
        if (last == 0) {
            if (stalled)
                throw xstream_error("binary stream: no bytes transferred on two calls in a row");
            stalled = true;
        } else {
            stalled = false;
        }
        done += last;
    }
    return last;
}

}  // namespace

std::size_t transfer_exact(binary_reader& stream, void* buffer, std::size_t count)
{
    return transfer_all(static_cast<std::uint8_t*>(buffer), count,
                        [&](std::uint8_t* at, std::size_t rest) { return stream.read(at, rest); });
}

std::size_t transfer_exact(binary_writer& stream, const void* buffer, std::size_t count)
{
    return transfer_all(static_cast<const std::uint8_t*>(buffer), count,
                        [&](const std::uint8_t* at, std::size_t rest) { return stream.write(at, rest); });
}

}  // namespace re
