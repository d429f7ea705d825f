#pragma once
// A particle bank (".pfb") read in place: particle definitions with the settings of their pools,
// property blocks, renderer definitions and named effects with their root emitter definitions.
// The bytes are never rewritten; Open checks every offset, count, record and value once, and the
// accessors then resolve offsets on each access. Indices passed to the accessors are below the
// matching count.

#include <cstddef>
#include <cstdint>

#include "Win/Math/Matrix.h"

namespace Ostrel {

// The 44-byte particle header: the settings of one particle pool.
struct ParticleHeaderFields {
    std::uint16_t subEffectFlag;
    std::uint8_t gravityFlag;
    std::uint16_t lifeFromRecordFlag;
    std::uint32_t capacity;
    std::uint32_t arrayFlags;
    Matrix<1, 3, float> acceleration;
    float stepLimitDivisor;
    float stepLimitNumerator;
    float drag;
};

ParticleHeaderFields ReadParticleHeader(const std::uint8_t* header);

class ParticleEffectFile {
public:
    ParticleEffectFile() = default;

    // The bank of `size` bytes at `data`, which must stay valid and unchanged while the result is
    // used. Bad content throws Ostrel::Exception "Particle bank \"<name>\": <fault>".
    static ParticleEffectFile Open(const void* data, std::size_t size, const char* name);

    // The stored fixed flag; it changes nothing here.
    bool IsMarkedFixed() const { return m_data != nullptr && m_data[0] != 0; }

    int ParticleDefinitionCount() const { return m_particleCount; }
    int RendererDefinitionCount() const { return m_rendererCount; }
    int EffectCount() const { return m_effectCount; }

    // The record starts with its NUL-terminated name.
    const std::uint8_t* ParticleDefinitionRecord(int index) const;
    const char* ParticleDefinitionName(int index) const;
    // -1 for none.
    int ParticleRendererIndex(int index) const;
    const std::uint8_t* ParticleHeader(int index) const;
    const std::uint8_t* PropertyBlock(int index) const;

    const std::uint8_t* RendererDefinitionRecord(int index) const;
    const char* RendererName(int index) const;
    // Starts with the renderer type; type 1's payload is 236 bytes.
    const std::uint8_t* RendererPayload(int index) const;

    const std::uint8_t* EffectDefinitionRecord(int index) const;
    const char* EffectName(int index) const;
    // -1 for none.
    int EffectParticleIndex(int index) const;
    // Starts with the emitter kind code.
    const std::uint8_t* EffectEmitterDefinition(int index) const;

    const std::uint8_t* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }

private:
    const std::uint8_t* Record(std::uint32_t table, int index) const;

    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    int m_particleCount = 0;
    int m_rendererCount = 0;
    int m_effectCount = 0;
    std::uint32_t m_particleTable = 0;
    std::uint32_t m_propertyTable = 0;
    std::uint32_t m_rendererTable = 0;
    std::uint32_t m_effectTable = 0;
};

}  // namespace Ostrel
