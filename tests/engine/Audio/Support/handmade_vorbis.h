#pragma once
// Small Ogg Vorbis streams written bit by bit rather than by the encoder, so that a test can give
// the setup values the encoder never writes. The stream is mono at 8000 Hz with blocks of 256
// frames: two codebooks (a classification book of two classes and a residue book of two
// entries), one floor of type 1 with only its two end posts, one residue of type 0, one mapping
// and one mode, and audio packets whose floors are all in use, so that every packet decodes
// through the residue.

#include <cstdint>
#include <vector>

namespace audiotest {

struct HandmadeVorbis {
    // The classification book's code lengths, one per entry.
    std::vector<std::uint8_t> classbookLengths = {1, 1};
    std::uint32_t residueBookDimensions = 1;
    // 0 (none), 1 or 2.
    std::uint32_t residueBookLookup = 1;
    // Bytes after the setup header's last bit, which decoding passes over.
    std::uint32_t setupPadding = 0;
    std::uint32_t audioPackets = 16;
    std::uint32_t serial = 0x5E7;
    // The most body bytes per page; 0 lets the pager choose.
    long pageBytes = 0;
};

// The stream's three headers and its audio packets, paged.
std::vector<std::uint8_t> HandmadeVorbisStream(const HandmadeVorbis& stream);

}  // namespace audiotest
