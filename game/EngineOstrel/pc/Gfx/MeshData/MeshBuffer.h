#pragma once
// A packed attribute stream of a mesh record: a descriptor {u16 element count, byte components,
// byte encoding, u32 offset of the data from the descriptor} and its data, raw (f32 per
// component, element after element) or quantised: per component an f32 bias and f32 scale
// (little-endian), then a 5-bit width per component, then per element and component a signed
// field of that width (none for width 0), worth field / 2^(width - 1) x scale + bias.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Win/Os/Exception.h"

namespace Ostrel {

// An encoding other than raw (0) or quantised (1): a content fault that the engine's loader
// reports as the fatal error of its text.
class xUnsupportedMeshEncoding : public Exception {
public:
    xUnsupportedMeshEncoding() : Exception("Unsupported mesh buffer encoding") {}
};

// Decoded values of one stream while a mesh is built: element size bytes per element, either
// borrowed from the file (raw floats) or owned.
struct DecodedStream {
    const std::uint8_t* data = nullptr;
    std::uint32_t elementSize = 0;
    std::uint32_t elementCount = 0;
    std::vector<std::uint8_t> owned;

    DecodedStream() = default;
    DecodedStream(DecodedStream&& other) noexcept;
    DecodedStream& operator=(DecodedStream&& other) noexcept;
};

class MeshBuffer {
public:
    static constexpr std::uint32_t kRaw = 0;
    static constexpr std::uint32_t kQuantised = 1;
    static constexpr unsigned kMaxComponents = 4;

    MeshBuffer() = default;

    // The descriptor at descriptorOffset of a block of blockSize bytes, with its data checked to
    // lie within the block. An unknown encoding throws xUnsupportedMeshEncoding; other faults
    // throw Ostrel::Exception beginning with `where` (which stream of which mesh).
    static MeshBuffer Open(const std::uint8_t* block, std::size_t blockSize, std::uint64_t descriptorOffset,
                           const std::string& where);

    std::uint32_t ElementCount() const { return m_count; }
    std::uint32_t Components() const { return m_components; }
    std::uint32_t Encoding() const { return m_encoding; }

    // Every value into out (element count x components floats).
    void DecodeInto(float* out) const;
    // f32 values, element size components x 4; raw data is borrowed in place.
    DecodedStream DecodeFloats() const;
    // Every value as trunc(clamp(x, 0, 1) x 255), element size components.
    DecodedStream DecodeBytes() const;

private:
    const std::uint8_t* m_data = nullptr;
    std::uint32_t m_count = 0;
    std::uint32_t m_components = 0;
    std::uint32_t m_encoding = 0;
};

}  // namespace Ostrel
