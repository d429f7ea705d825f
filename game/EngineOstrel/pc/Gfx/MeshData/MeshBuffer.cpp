/*
 * Reads packed float streams out of a resource block. MeshBuffer::Open does the bounds checking,
 * including the room taken by the quantised fields, and the decoding calls rely on it. Quantised
 * data goes through DecodeQuantised, which hands each value to a store callback, so float and byte
 * output share one loop. A MeshBuffer points into the block, as does a DecodedStream with borrowed
 * data, so both are usable only while the block stays in memory.
 */
#include "Gfx/MeshData/MeshBuffer.h"

#include <algorithm>
#include <cstring>

#include "Gfx/MeshData/BitReader.h"
#include "Gfx/Resource/BlockBytes.h"
#include "Win/Os/Format.h"

namespace Ostrel {
namespace {

struct Quantisation {
    float bias[MeshBuffer::kMaxComponents];
    float scale[MeshBuffer::kMaxComponents];
    // 1 / 2^(width - 1): a power of two, so multiplying by it divides exactly.
    float step[MeshBuffer::kMaxComponents];
    unsigned width[MeshBuffer::kMaxComponents];
    unsigned elementBits = 0;
    std::size_t firstField;
};

// The component count must be 1 to kMaxComponents, and the 69 header bits per component must
// already be known to lie in the block. For three components the widths start at bit 192 and the
// element fields at bit 207, with no padding between them.
Quantisation ReadQuantisation(const std::uint8_t* data, unsigned components)
{
    Quantisation q;
    for (unsigned j = 0; j < components; ++j) {
        q.bias[j] = LoadF32(data + 8 * j);
        q.scale[j] = LoadF32(data + 8 * j + 4);
        q.width[j] = ReadBits(data, 64 * components + 5 * j, 5);
        // Width 0 is kept away from the shift, where width - 1 would wrap. Width 3 gives 1/4, so
        // the fields -4 to 3 become -1 to 0.75 before scaling.
        q.step[j] = q.width[j] == 0 ? 0.0f : 1.0f / float(1u << (q.width[j] - 1));
        q.elementBits += q.width[j];
    }
    q.firstField = 69 * std::size_t(components);
    return q;
}

template <class Store>
void DecodeQuantised(const std::uint8_t* data, std::uint32_t count, unsigned components, Store&& store)
{
    const Quantisation q = ReadQuantisation(data, components);
    std::size_t bit = q.firstField;
    for (std::uint32_t e = 0; e < count; ++e) {
        for (unsigned j = 0; j < components; ++j) {
            const unsigned width = q.width[j];
            // A component of width 0 has this value in every element and takes no bits. Otherwise
            // a 3-bit field of -2 with scale 8 and bias 1 gives -2 x 0.25 x 8 + 1 = -3.
            float value = q.bias[j];
            if (width != 0) {
                value = float(ReadBitsSigned(data, bit, width)) * q.step[j] * q.scale[j] + q.bias[j];
                bit += width;
            }
            store(e * components + j, value);
        }
    }
}

std::uint8_t ToByte(float value)
{
    // NaN compares false both ways and becomes 0.
    const float clamped = value > 1.0f ? 1.0f : value > 0.0f ? value : 0.0f;
    // Truncates, so 0.5 gives 127 and only values of 1 or more give 255.
    return std::uint8_t(clamped * 255.0f);
}

}  // namespace

DecodedStream::DecodedStream(DecodedStream&& other) noexcept
    : elementSize(other.elementSize),
      elementCount(other.elementCount)
{
    // Asked before the move, which takes the vector's contents away. Owned data is then pointed at
    // the vector held here, while borrowed data keeps its address in the block.
    const bool borrowed = other.owned.empty();
    owned = std::move(other.owned);
    data = borrowed ? other.data : owned.data();
    other.data = nullptr;
}

DecodedStream& DecodedStream::operator=(DecodedStream&& other) noexcept
{
    // Without this test, assigning an object to itself would end with its data pointer null.
    if (this != &other) {
        elementSize = other.elementSize;
        elementCount = other.elementCount;
        const bool borrowed = other.owned.empty();
        owned = std::move(other.owned);
        data = borrowed ? other.data : owned.data();
        other.data = nullptr;
    }
    return *this;
}

MeshBuffer MeshBuffer::Open(const std::uint8_t* block, std::size_t blockSize, std::uint64_t descriptorOffset,
                            const std::string& where)
{
    if (!Within(descriptorOffset, 8, blockSize))
        ThrowString(where + " has its descriptor outside the block");
    const std::uint8_t* descriptor = block + descriptorOffset;
    MeshBuffer buffer;
    buffer.m_count = LoadU16(descriptor);
    buffer.m_components = descriptor[2];
    buffer.m_encoding = descriptor[3];
    if (buffer.m_encoding != kRaw && buffer.m_encoding != kQuantised)
        throw xUnsupportedMeshEncoding();
    // Keeps the per-component loops inside the fixed arrays of Quantisation.
    if (buffer.m_components == 0 || buffer.m_components > kMaxComponents)
        ThrowString(where + FormatString(" has %u components per element; 1 to 4 are allowed", buffer.m_components));
    const std::uint64_t dataOffset = descriptorOffset + LoadU32(descriptor + 4);
    // Must come before the subtraction below, which would wrap for an offset past the block's end.
    if (!Within(dataOffset, 0, blockSize))
        ThrowString(where + " has its data outside the block");
    buffer.m_data = block + dataOffset;
    const std::uint64_t available = blockSize - dataOffset;
    if (buffer.m_encoding == kRaw) {
        if (std::uint64_t(buffer.m_count) * buffer.m_components * 4 > available)
            ThrowString(where + FormatString(" holds %u elements that reach past the block", buffer.m_count));
        return buffer;
    }
    // Checked in two steps, because the widths must be read before the size of the fields is
    // known. Three components of 10 bits and 100 elements take 207 + 3000 bits, rounded up to 401
    // bytes.
    const std::uint64_t headerBits = 69 * std::uint64_t(buffer.m_components);
    if ((headerBits + 7) / 8 > available)
        ThrowString(where + " has its quantisation header outside the block");
    const Quantisation q = ReadQuantisation(buffer.m_data, buffer.m_components);
    if ((headerBits + std::uint64_t(q.elementBits) * buffer.m_count + 7) / 8 > available)
        ThrowString(where + FormatString(" holds %u elements that reach past the block", buffer.m_count));
    return buffer;
}

void MeshBuffer::DecodeInto(float* out) const
{
    // An empty stream writes nothing, so its output may be the storage of an empty vector.
    if (m_count == 0)
        return;
    if (m_encoding == kRaw) {
        std::memcpy(out, m_data, std::size_t(m_count) * m_components * 4);
        return;
    }
    DecodeQuantised(m_data, m_count, m_components, [out](std::uint32_t i, float value) { out[i] = value; });
}

DecodedStream MeshBuffer::DecodeFloats() const
{
    DecodedStream stream;
    stream.elementSize = m_components * 4;
    stream.elementCount = m_count;
    if (m_encoding == kRaw) {
        stream.data = m_data;
        return stream;
    }
    stream.owned.resize(std::size_t(m_count) * stream.elementSize);
    DecodeInto(reinterpret_cast<float*>(stream.owned.data()));
    stream.data = stream.owned.data();
    return stream;
}

DecodedStream MeshBuffer::DecodeBytes() const
{
    DecodedStream stream;
    stream.elementSize = m_components;
    stream.elementCount = m_count;
    // Raw floats need converting too, so the result is owned in both encodings.
    stream.owned.resize(std::size_t(m_count) * m_components);
    std::uint8_t* out = stream.owned.data();
    if (m_encoding == kRaw) {
        for (std::size_t i = 0; i < stream.owned.size(); ++i)
            out[i] = ToByte(LoadF32(m_data + 4 * i));
    } else {
        DecodeQuantised(m_data, m_count, m_components, [out](std::uint32_t i, float value) { out[i] = ToByte(value); });
    }
    stream.data = stream.owned.data();
    return stream;
}

}  // namespace Ostrel
