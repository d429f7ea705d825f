#pragma once
// The baked curve tables of one particle system, shared by the renderers whose pools bake to the
// same bytes. Tables are told apart by the lookup2 hash of their bytes alone: two tables of equal
// hash share the first one's texture. Entries stay until Clear.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

#include "ParticleSystem/BezierTexture/qpBezierTexture.h"

namespace Ostrel {

class qpBezierTextureCache {
public:
    // The texture of the samples' bytes, made on the first request and owned by the cache.
    const qpBezierTexture* Get(const std::int16_t* samples, std::size_t byteSize, std::uint32_t width,
                               std::uint32_t height);
    // Deletes every texture.
    void Clear();

    std::uint32_t Count() const { return m_count; }
    // The bytes of every table handed to the cache since it was last cleared.
    std::uint32_t TotalBytes() const { return m_totalBytes; }

private:
    struct Entry {
        std::uint32_t key;
        std::unique_ptr<qpBezierTexture> texture;
    };

    std::uint32_t m_count = 0;
    std::uint32_t m_totalBytes = 0;
    std::list<Entry> m_entries;
};

}  // namespace Ostrel
