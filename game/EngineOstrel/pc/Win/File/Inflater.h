#pragma once
// A counted zlib inflate stream that decompresses chunk by chunk without touching the heap after
// it has been made: zlib's state and window come from an arena inside the object, sized for the
// zlib this program is linked with.

#include <cstddef>
#include <cstdint>

namespace Ostrel {

struct Inflater;

// Modes: 0 raw deflate (no header, no checksum), 1 zlib-wrapped stream, any other value a
// zlib-wrapped stream whose window size comes from its header.
Inflater* InflaterCreate(int mode);
// Starts a new stream in the mode; the arena is reused from its start.
void InflaterReset(Inflater* inflater, int mode);
// The decompressed bytes go to the buffer, at most size bytes over all following inflates.
void InflaterSetOutput(Inflater* inflater, void* buffer, std::size_t size);
// Inflates the input; returns the bytes consumed. zlib errors throw "Inflate error %d".
std::uint32_t InflaterInflate(Inflater* inflater, const void* input, std::uint32_t count);
// True once the end of the stream has been inflated.
bool InflaterFinished(const Inflater* inflater);
// Bytes written to the output since InflaterSetOutput.
std::size_t InflaterOutputCount(const Inflater* inflater);
void InflaterRelease(Inflater* inflater);

// The arena an inflater holds: one inflate state and one 32 KB window of the linked zlib, each
// piece rounded up to 16 bytes.
std::size_t InflaterArenaSize();

}  // namespace Ostrel
