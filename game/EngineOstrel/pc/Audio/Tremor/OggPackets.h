#pragma once
// The pages and packets of an Ogg stream held in memory, found as the decoding library's Ogg
// layer finds them: a page is a capture pattern with its whole header and body and a right
// checksum, and the search for the next one moves on a byte at a time past anything else.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace Ostrel::Audio {

// The checksum of a page of `length` bytes (header and body), its own checksum field read as 0.
std::uint32_t OggPageChecksum(const std::uint8_t* page, std::size_t length);

// Calls visit(packet) with each of the first `count` packets of every logical stream, counted
// from the stream's first page and again from every page that begins a stream. A packet whose
// start the pages lost is not given.
void ForEachLeadingOggPacket(const std::uint8_t* data, std::size_t size, std::uint32_t count,
                             const std::function<void(std::span<const std::uint8_t>)>& visit);

}  // namespace Ostrel::Audio
