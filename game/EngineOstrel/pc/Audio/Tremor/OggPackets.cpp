/*
 * Turns a block of memory into whole packets in two layers: PageLength decides whether a page with
 * a matching checksum starts at a byte, and ForEachLeadingOggPacket goes from page to page and
 * joins their segments into packets. What carries over between pages is kept per serial number in
 * a LogicalStream, so interleaved streams do not disturb each other. Packets reach the visitor
 * during the walk, in the order in which they are completed.
 */
#include "Audio/Tremor/OggPackets.h"

#include <array>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace Ostrel::Audio {
namespace {

constexpr std::size_t kPageHeaderBytes = 27;
constexpr std::size_t kChecksumAt = 22;
constexpr std::uint8_t kContinuedPacket = 1;
constexpr std::uint8_t kFirstPageOfStream = 2;

// Built at compile time for a checksum that takes the highest bit first. Entry 1 starts as
// 0x01000000, is shifted up seven times to 0x80000000, and the eighth step drops that bit and
// leaves 0x04C11DB7.
constexpr std::array<std::uint32_t, 256> kChecksumTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            r = r & 0x80000000u ? (r << 1) ^ 0x04C11DB7u : r << 1;
        table[i] = r;
    }
    return table;
}();

std::uint32_t Le32(const std::uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The length of the page that starts at data (header and body), 0 when none does.
std::size_t PageLength(const std::uint8_t* data, std::size_t size)
{
    if (size < kPageHeaderBytes || std::memcmp(data, "OggS", 4) != 0)
        return 0;
    const std::size_t segments = data[26];
    std::size_t length = kPageHeaderBytes + segments;
    // The segment table must lie inside the data before the loop adds up its entries.
    if (length > size)
        return 0;
    for (std::size_t i = 0; i < segments; ++i)
        length += data[kPageHeaderBytes + i];
    if (length > size || OggPageChecksum(data, length) != Le32(data + kChecksumAt))
        return 0;
    return length;
}

struct LogicalStream {
    bool sequenceKnown = false;
    std::uint32_t nextSequence = 0;
    // Packets completed since the stream began.
    std::uint32_t packets = 0;
    // The last segment seen goes on into the next one.
    bool inPacket = false;
    std::vector<std::uint8_t> partial;

    void DropPartial()
    {
        partial.clear();
        inPacket = false;
    }
};

}  // namespace

std::uint32_t OggPageChecksum(const std::uint8_t* page, std::size_t length)
{
    std::uint32_t checksum = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t byte = i >= kChecksumAt && i < kChecksumAt + 4 ? 0 : page[i];
        checksum = checksum << 8 ^ kChecksumTable[(checksum >> 24 ^ byte) & 0xFF];
    }
    return checksum;
}

void ForEachLeadingOggPacket(const std::uint8_t* data, std::size_t size, std::uint32_t count,
                             const std::function<void(std::span<const std::uint8_t>)>& visit)
{
    std::unordered_map<std::uint32_t, LogicalStream> streams;
    for (std::size_t at = 0; at < size;) {
        const std::uint8_t* page = data + at;
        const std::size_t length = PageLength(page, size - at);
        // A rejected position costs one byte; an accepted page is stepped over whole, so a capture
        // pattern inside its body is not taken for a page.
        if (length == 0) {
            ++at;
            continue;
        }
        at += length;
        // A page of another version is found but not read.
        if (page[4] != 0)
            continue;
        const std::uint32_t serial = Le32(page + 14);
        const std::uint32_t sequence = Le32(page + 18);
        LogicalStream& stream = streams[serial];
        if (page[5] & kFirstPageOfStream) {
            stream.DropPartial();
            stream.packets = 0;
            stream.sequenceKnown = false;
        }
        // After page 4 only page 5 can go on with an open packet. If page 7 comes instead, the
        // part gathered so far is dropped.
        if (stream.sequenceKnown && sequence != stream.nextSequence)
            stream.DropPartial();
        stream.sequenceKnown = true;
        stream.nextSequence = sequence + 1;

        // A page that continues a packet whose start was lost skips to the packet's end.
        bool skipping = (page[5] & kContinuedPacket) && !stream.inPacket;
        const std::uint8_t* segment = page + kPageHeaderBytes + page[26];
        for (std::size_t i = 0; i < page[26]; segment += page[kPageHeaderBytes + i], ++i) {
            const std::uint8_t lacing = page[kPageHeaderBytes + i];
            if (skipping) {
                skipping = lacing == 255;
                continue;
            }
            // A length of 255 means the packet goes on: 600 bytes are stored as 255, 255, 90, and
            // 255 bytes as 255, 0, where the empty segment ends the packet.
            stream.inPacket = lacing == 255;
            if (stream.packets >= count)
                continue;
            stream.partial.insert(stream.partial.end(), segment, segment + lacing);
            if (lacing < 255) {
                // The visitor sees partial itself, which is cleared next, so it must copy what it
                // wants to keep.
                visit(stream.partial);
                stream.partial.clear();
                ++stream.packets;
            }
        }
    }
}

}  // namespace Ostrel::Audio
