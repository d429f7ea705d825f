/*
 * Turns a block of a data file into a shared object. A lookup goes through the registry, and a
 * miss runs the constructor, which opens the block and hashes its animation names once, so later
 * searches compare numbers instead of text.
 */
#include "Gfx/Resource/Resource.h"

#include "Win/Hash/Hash.h"
#include "Win/Os/Memory.h"

namespace Ostrel {

Resource::Resource(const DataFile& file, std::uint32_t headerOffset)
    : CachedObject(&Resource::Destroy, this),
      m_file(file),
      m_headerOffset(headerOffset),
      m_block(ResourceFile::Open(file.Data(), file.Size(), headerOffset, file.Name()))
{
    m_animationIds.reserve(m_block.AnimationCount());
    for (std::uint32_t i = 0; i < m_block.AnimationCount(); ++i)
        m_animationIds.push_back(HashFileName(m_block.AnimationName(i)));
}

Resource::~Resource() = default;

Reference<Resource> Resource::Get(const DataFile& file, std::uint32_t headerOffset)
{
    // Different pairs of file and offset can add up to the same key, so the match below compares
    // both in full.
    const std::uint32_t key = file.NameHash() + HashWord(headerOffset);
    return ResourceRegistry::Get<Resource>(
        CacheKind::Resource, key,
        [&](const Resource& resource) { return !(resource.m_file != file) && resource.m_headerOffset == headerOffset; },
        [&] { return new (AllocTag{"Resource"}) Resource(file, headerOffset); });
}

Reference<Resource> Resource::GetByName(const char* fileName)
{
    return Get(DataFile::Open(fileName), 0);
}

int Resource::FindAnimation(const char* name) const
{
    if (m_animationIds.empty())
        return -1;
    const std::uint32_t id = HashFileName(name);
    for (std::size_t i = 0; i < m_animationIds.size(); ++i) {
        if (m_animationIds[i] == id)
            return int(i);
    }
    return -1;
}

void Resource::Destroy(void* argument)
{
    Resource* resource = static_cast<Resource*>(argument);
    // The bucket chain runs through the object itself, so it is unlinked before the delete. Its
    // registry user is given up last, because Forget needs the registry alive.
    ResourceRegistry::Forget(CacheKind::Resource, resource);
    delete resource;
    ResourceRegistry::ReleaseObjectUser();
}

}  // namespace Ostrel
