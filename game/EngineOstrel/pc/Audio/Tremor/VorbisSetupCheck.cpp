/*
 * Walks the codebooks of Vorbis setup headers bit by bit, keeping none of their contents, to find
 * one that has lookup values but zero dimensions. CheckVorbisSetups picks the setup headers out of
 * the leading packets, and CheckVorbisSetup steps from book to book. Books carry no stored length,
 * so each is reached only by reading through the one before it with ReadBook. Running out of data
 * sets a flag in the BitReader, which ReadBook tests instead of checking each read.
 */
#include "Audio/Tremor/VorbisSetupCheck.h"

#include <algorithm>
#include <cstring>

#include "Audio/Tremor/OggPackets.h"

namespace Ostrel::Audio {
namespace {

constexpr std::uint32_t kLeadingPackets = 3;  // identification, comments, setup
constexpr std::uint8_t kSetupHeader = 5;
constexpr std::uint32_t kBookSync = 0x564342;

// Reads fields as Vorbis packs them: from the lowest bit of each byte up.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : m_bits(std::uint64_t{bytes.size()} * 8), m_bytes(bytes) {}

    // Up to 32 bits; past the end it gives 0 and the reader stays past it.
    std::uint32_t Read(unsigned bits)
    {
        std::uint32_t value = 0;
        for (unsigned i = 0; i < bits; ++i, ++m_position) {
            if (m_position >= m_bits) {
                m_past = true;
                return 0;
            }
            value |= static_cast<std::uint32_t>(m_bytes[m_position >> 3] >> (m_position & 7) & 1) << i;
        }
        return value;
    }
    void Skip(std::uint64_t bits)
    {
        // m_position never exceeds m_bits, so the subtraction cannot wrap, and too large a skip is
        // caught before it is added.
        m_past = m_past || bits > m_bits - m_position;
        m_position = m_past ? m_bits : m_position + bits;
    }
    bool Past() const { return m_past; }

private:
    std::uint64_t m_bits;
    std::uint64_t m_position = 0;
    bool m_past = false;
    std::span<const std::uint8_t> m_bytes;
};

// The bits needed to write the value.
unsigned BitsOf(std::uint32_t value)
{
    unsigned bits = 0;
    for (; value; value >>= 1)
        ++bits;
    return bits;
}

// base^exponent, or `cap` when that is at least `cap`.
std::uint64_t PowerUpTo(std::uint64_t base, std::uint32_t exponent, std::uint64_t cap)
{
    std::uint64_t power = 1;
    // The division tests for the cap before multiplying, so the product cannot overflow. With base
    // 10, exponent 3 and cap 50 the power goes from 1 to 10 and then, as 10 > 50 / 10, straight to
    // 50.
    for (std::uint32_t i = 0; i < exponent && power < cap; ++i)
        power = base != 0 && power > cap / base ? cap : power * base;
    return std::min(power, cap);
}

// The values of a type-1 lookup: the greatest r with r^dimensions <= entries (dimensions > 0).
std::uint64_t Lookup1Values(std::uint32_t entries, std::uint32_t dimensions)
{
    std::uint64_t low = 0;
    std::uint64_t high = std::uint64_t{entries} + 1;
    while (high - low > 1) {
        const std::uint64_t middle = (low + high) / 2;
        if (PowerUpTo(middle, dimensions, high) <= entries)
            low = middle;
        else
            high = middle;
    }
    return low;
}

enum class BookRead { Sound, ValuesWithoutDimensions, Unreadable };

BookRead ReadBook(BitReader& bits)
{
    if (bits.Read(24) != kBookSync)
        return BookRead::Unreadable;
    const std::uint32_t dimensions = bits.Read(16);
    const std::uint32_t entries = bits.Read(24);
    if (bits.Read(1)) {
        // Ordered: runs of entries, each run's codes one bit longer than the last's.
        std::uint32_t length = bits.Read(5) + 1;
        for (std::uint32_t entry = 0; entry < entries && !bits.Past(); ++length) {
            // The field is as wide as the number of entries left: 5 left take 3 bits, which can
            // also hold 6 or 7, hence the check of the run. A run of 0 does not advance entry; the
            // limit on length ends a series of them.
            const std::uint32_t run = bits.Read(BitsOf(entries - entry));
            if (run > entries - entry || length > 32)
                return BookRead::Unreadable;
            entry += run;
        }
    } else {
        const bool sparse = bits.Read(1);
        // In a sparse book one bit before each entry tells whether a length follows. The test of
        // Past keeps a damaged entry count from running on after the data has ended.
        for (std::uint32_t entry = 0; entry < entries && !bits.Past(); ++entry)
            if (!sparse || bits.Read(1))
                bits.Read(5);
    }
    const std::uint32_t lookup = bits.Read(4);
    if (lookup > 2)
        return BookRead::Unreadable;
    if (lookup != 0) {
        bits.Skip(64);  // minimum and delta
        const std::uint32_t valueBits = bits.Read(4) + 1;
        bits.Read(1);
        // Tested only when there are values: a book with zero dimensions and lookup 0 is not
        // reported.
        if (dimensions == 0)
            return BookRead::ValuesWithoutDimensions;
        const std::uint64_t values =
            lookup == 1 ? Lookup1Values(entries, dimensions) : std::uint64_t{entries} * dimensions;
        bits.Skip(values * valueBits);
    }
    return bits.Past() ? BookRead::Unreadable : BookRead::Sound;
}

}  // namespace

const char* CheckVorbisSetup(std::span<const std::uint8_t> packet)
{
    BitReader bits(packet);
    bits.Skip(7 * 8);  // the packet type and "vorbis"
    // The stored count is one less than the real one, so 0 means one book and 255 means 256. An
    // unreadable book ends the walk, as the start of the next one is then unknown.
    for (std::uint32_t books = bits.Read(8) + 1; books > 0; --books) {
        switch (ReadBook(bits)) {
        case BookRead::Sound:
            break;
        case BookRead::ValuesWithoutDimensions:
            return "a codebook has values but no dimensions";
        case BookRead::Unreadable:
            return nullptr;
        }
    }
    return nullptr;
}

const char* CheckVorbisSetups(const std::uint8_t* data, std::uint32_t size)
{
    const char* problem = nullptr;
    ForEachLeadingOggPacket(data, size, kLeadingPackets, [&problem](std::span<const std::uint8_t> packet) {
        // The header is known by its type byte and name, not by its place among the leading
        // packets. The first problem found is kept, and later setups are then not checked.
        if (!problem && packet.size() >= 7 && packet[0] == kSetupHeader &&
            std::memcmp(packet.data() + 1, "vorbis", 6) == 0)
            problem = CheckVorbisSetup(packet);
    });
    return problem;
}

}  // namespace Ostrel::Audio
