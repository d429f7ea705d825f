#include "engine/Audio/Support/handmade_vorbis.h"

#include <bit>

#include <ogg/ogg.h>

namespace audiotest {
namespace {

// Vorbis packs fields from the least significant bit of each byte up.
class BitWriter {
public:
    void Put(std::uint32_t value, unsigned bits)
    {
        for (unsigned i = 0; i < bits; ++i) {
            if (m_used == 0)
                m_bytes.push_back(0);
            m_bytes.back() |= static_cast<std::uint8_t>(((value >> i) & 1) << m_used);
            m_used = (m_used + 1) & 7;
        }
    }
    void PutHeaderStart(std::uint8_t type)
    {
        Put(type, 8);
        for (const char c : {'v', 'o', 'r', 'b', 'i', 's'})
            Put(static_cast<std::uint8_t>(c), 8);
    }
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
    unsigned m_used = 0;
};

constexpr std::uint32_t kHalfBlock = 128;
constexpr std::uint32_t kPartitionSize = 8;
// The Vorbis float 1.0: mantissa 1, exponent 788 (the bias 768 plus the mantissa's 21 bits - 1).
constexpr std::uint32_t kFloatOne = 1u | 788u << 21;

// A book of the code lengths, with a lookup of 1-bit multiplicands when asked for one.
void PutBook(BitWriter& bits, std::uint32_t dimensions, const std::vector<std::uint8_t>& lengths, std::uint32_t lookup)
{
    const auto entries = static_cast<std::uint32_t>(lengths.size());
    bits.Put(0x564342, 24);
    bits.Put(dimensions, 16);
    bits.Put(entries, 24);
    bits.Put(0, 1);  // not ordered
    bits.Put(0, 1);  // not sparse
    for (const std::uint8_t length : lengths)
        bits.Put(length - 1u, 5);
    bits.Put(lookup, 4);
    if (lookup == 0)
        return;
    bits.Put(0, 32);  // minimum 0
    bits.Put(kFloatOne, 32);
    bits.Put(0, 4);  // one bit per multiplicand
    bits.Put(0, 1);
    // A type-1 lookup of one dimension has a value per entry, and one of none writes none.
    const std::uint32_t values = lookup == 1 ? (dimensions == 1 ? entries : 0) : entries * dimensions;
    for (std::uint32_t v = 0; v < values; ++v)
        bits.Put(v & 1, 1);
}

std::vector<std::uint8_t> IdentificationPacket()
{
    BitWriter bits;
    bits.PutHeaderStart(1);
    bits.Put(0, 32);     // version
    bits.Put(1, 8);      // channels
    bits.Put(8000, 32);  // rate
    for (int bitrate = 0; bitrate < 3; ++bitrate)
        bits.Put(0, 32);
    bits.Put(8, 4);  // blocks of 256 frames, short and long
    bits.Put(8, 4);
    bits.Put(1, 1);
    return bits.Take();
}

std::vector<std::uint8_t> CommentPacket()
{
    BitWriter bits;
    bits.PutHeaderStart(3);
    bits.Put(0, 32);  // vendor text length
    bits.Put(0, 32);  // comments
    bits.Put(1, 1);
    return bits.Take();
}

std::vector<std::uint8_t> SetupPacket(const HandmadeVorbis& stream)
{
    BitWriter bits;
    bits.PutHeaderStart(5);
    bits.Put(1, 8);  // two books
    PutBook(bits, 1, stream.classbookLengths, 0);
    PutBook(bits, stream.residueBookDimensions, {1, 1}, stream.residueBookLookup);
    bits.Put(0, 6);  // one time-domain entry, 0
    bits.Put(0, 16);
    bits.Put(0, 6);  // one floor: type 1, no partitions, multiplier 1, posts 0 and 128
    bits.Put(1, 16);
    bits.Put(0, 5);
    bits.Put(0, 2);
    bits.Put(static_cast<std::uint32_t>(std::countr_zero(kHalfBlock)), 4);
    bits.Put(0, 6);  // one residue of type 0 over the whole half block
    bits.Put(0, 16);
    bits.Put(0, 24);
    bits.Put(kHalfBlock, 24);
    bits.Put(kPartitionSize - 1, 24);
    bits.Put(1, 6);  // two classes, classified by book 0
    bits.Put(0, 8);
    bits.Put(0, 3);  // class 0 codes nothing, class 1 its first pass with book 1
    bits.Put(0, 1);
    bits.Put(1, 3);
    bits.Put(0, 1);
    bits.Put(1, 8);
    bits.Put(0, 6);  // one mapping of type 0: one submap, no coupling, floor 0 and residue 0
    bits.Put(0, 16);
    bits.Put(0, 1);
    bits.Put(0, 1);
    bits.Put(0, 2);
    bits.Put(0, 8);
    bits.Put(0, 8);
    bits.Put(0, 8);
    bits.Put(0, 6);  // one mode: short blocks, mapping 0
    bits.Put(0, 1);
    bits.Put(0, 16);
    bits.Put(0, 16);
    bits.Put(0, 8);
    bits.Put(1, 1);
    std::vector<std::uint8_t> packet = bits.Take();
    packet.resize(packet.size() + stream.setupPadding, 0xA5);
    return packet;
}

std::vector<std::uint8_t> AudioPacket(std::uint32_t index)
{
    BitWriter bits;
    bits.Put(0, 1);  // audio
    bits.Put(1, 1);  // the floor is in use
    bits.Put(200, 8);
    bits.Put(180, 8);
    // Classifications and residue values: any bits decode.
    for (std::uint32_t i = 0; i < 48; ++i)
        bits.Put((i * 73 + index * 29) & 0xFF, 8);
    return bits.Take();
}

}  // namespace

std::vector<std::uint8_t> HandmadeVorbisStream(const HandmadeVorbis& stream)
{
    ogg_stream_state pager;
    ogg_stream_init(&pager, static_cast<int>(stream.serial));
    std::vector<std::uint8_t> out;
    auto flush = [&] {
        ogg_page page;
        while (stream.pageBytes ? ogg_stream_flush_fill(&pager, &page, static_cast<int>(stream.pageBytes))
                                : ogg_stream_flush(&pager, &page)) {
            out.insert(out.end(), page.header, page.header + page.header_len);
            out.insert(out.end(), page.body, page.body + page.body_len);
        }
    };
    std::int64_t number = 0;
    auto put = [&](std::vector<std::uint8_t> bytes, std::int64_t granule, bool last) {
        ogg_packet packet{};
        packet.packet = bytes.data();
        packet.bytes = static_cast<long>(bytes.size());
        packet.b_o_s = number == 0;
        packet.e_o_s = last;
        packet.granulepos = granule;
        packet.packetno = number++;
        ogg_stream_packetin(&pager, &packet);
        if (stream.pageBytes)
            flush();
    };
    put(IdentificationPacket(), 0, false);
    put(CommentPacket(), 0, false);
    put(SetupPacket(stream), 0, false);
    flush();
    for (std::uint32_t i = 0; i < stream.audioPackets; ++i)
        put(AudioPacket(i), std::int64_t{kHalfBlock} * i, i + 1 == stream.audioPackets);
    flush();
    ogg_stream_clear(&pager);
    return out;
}

}  // namespace audiotest
