/*
 * Looks a table up by hash in a linear walk and, on a miss, copies it into a new entry.
 */
#include "ParticleSystem/BezierTexture/qpBezierTextureCache.h"

#include "Win/Hash/Hash.h"

namespace Ostrel {

const qpBezierTexture* qpBezierTextureCache::Get(const std::int16_t* samples, std::size_t byteSize, std::uint32_t width,
                                                 std::uint32_t height)
{
    const std::uint32_t key = HashLookup2(samples, byteSize);
    for (const Entry& entry : m_entries)
        if (entry.key == key)
            return entry.texture.get();
    // byteSize feeds only the hash and the total; width and height size the copy. Pointers
    // returned earlier stay valid as entries are added.
    m_entries.push_back({key, std::make_unique<qpBezierTexture>(samples, width, height)});
    ++m_count;
    m_totalBytes += static_cast<std::uint32_t>(byteSize);
    return m_entries.back().texture.get();
}

void qpBezierTextureCache::Clear()
{
    m_entries.clear();
    m_count = 0;
    m_totalBytes = 0;
}

}  // namespace Ostrel
