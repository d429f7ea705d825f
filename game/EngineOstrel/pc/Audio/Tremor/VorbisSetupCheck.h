#pragma once
// What the decoding library is given of a Vorbis stream. The library takes a codebook's
// dimensions on trust when it unpacks and decodes the book's values, and divides by them: a
// damaged setup header whose book has values but no dimensions would stop the process. Every
// setup header the library could read from the bytes is looked at here first.

#include <cstdint>
#include <span>

namespace Ostrel::Audio {

// Null when the library may be given the stream's bytes; else what is wrong with them.
const char* CheckVorbisSetups(const std::uint8_t* data, std::uint32_t size);

// The same for one setup header packet. A setup whose codebooks cannot be read is left to the
// library, which refuses it.
const char* CheckVorbisSetup(std::span<const std::uint8_t> packet);

}  // namespace Ostrel::Audio
