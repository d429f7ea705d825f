#pragma once
// The loaded form of one resource block: a ".model" file, or a model block inside a level
// scene. Shared through the registry per data file and header offset. A Resource keeps its
// data file's handle, so the block stays loaded while any object built on it lives.

#include <cstdint>
#include <vector>

#include "Gfx/Resource/ResourceFile.h"
#include "Gfx/Resource/ResourceRegistry.h"
#include "Ostrel/core/Reference.h"
#include "Win/DataFile/DataFile.h"

namespace Ostrel {

class Resource : public CachedObject {
public:
    // The cached Resource of the block at headerOffset in the file, made when there is none.
    // A bad block throws Ostrel::Exception naming the file and the fault; nothing is cached.
    static Reference<Resource> Get(const DataFile& file, std::uint32_t headerOffset);
    // Opens the data file by name (a missing file throws its Ostrel::File::xBase) and returns
    // the Resource of its block at offset 0.
    static Reference<Resource> GetByName(const char* fileName);

    // The index of the first animation whose name equals this one in any letter case, or -1.
    int FindAnimation(const char* name) const;

    const DataFile& GetFile() const { return m_file; }
    std::uint32_t GetHeaderOffset() const { return m_headerOffset; }
    const ResourceFile& GetBlock() const { return m_block; }
    std::uint32_t GetKey() const { return cacheKey; }

    static void Destroy(void* resource);

    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

private:
    Resource(const DataFile& file, std::uint32_t headerOffset);
    ~Resource();

    DataFile m_file;
    std::uint32_t m_headerOffset;
    ResourceFile m_block;
    std::vector<std::uint32_t> m_animationIds;
};

}  // namespace Ostrel
