#pragma once
// A skeleton of a resource block: named bones with parents and bind values, found by name
// through the rig's name buckets. Shared through the registry per Resource and rig index; a rig
// keeps its Resource, so the record it reads stays loaded while it lives.

#include <cstdint>

#include "Gfx/Resource/Resource.h"
#include "Gfx/Rig/RigRecord.h"

namespace Ostrel {

class Rig : public CachedObject {
public:
    // The cached rig rigIndex of the Resource, made when there is none. Bad content throws
    // Ostrel::Exception naming the rig and file; nothing is cached then.
    static Reference<Rig> Get(const Reference<Resource>& resource, int rigIndex);

    std::uint32_t GetBoneCount() const { return m_record.BoneCount(); }
    const char* GetBoneName(int bone) const { return m_record.BoneName(std::uint32_t(bone)); }
    // The bone whose name id (the case-insensitive name hash) is nameId, or -1.
    int FindBoneById(std::uint32_t nameId) const { return m_record.FindBoneById(nameId); }
    int FindBone(const char* name) const;

    const RigRecord& GetRecord() const { return m_record; }
    const Reference<Resource>& GetResource() const { return m_resource; }
    std::uint32_t GetIndex() const { return m_index; }
    std::uint32_t GetKey() const { return cacheKey; }

    static void Destroy(void* rig);

    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

private:
    Rig(const Reference<Resource>& resource, std::uint32_t index);
    ~Rig();

    Reference<Resource> m_resource;
    std::uint32_t m_index;
    RigRecord m_record;
};

}  // namespace Ostrel
