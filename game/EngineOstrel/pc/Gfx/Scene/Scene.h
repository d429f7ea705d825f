#pragma once
// Level scenes: the loaded, shared form of a ".lvl.scene" data file (Gfx/Scene/SceneFile.h).
// One scene exists per data-file name hash, cached in 16 buckets by the hash's low bits; it keeps
// its file's bytes and its embedded model block alive while it lives, and everything handed out
// of it (entity data, strings, spline records, collision meshes) is valid as long. Game thread
// only: counts are plain.

#include <cstdint>
#include <vector>

#include "Gfx/Resource/Resource.h"
#include "Gfx/Scene/EntityData.h"
#include "Gfx/Scene/SceneFile.h"
#include "Ostrel/core/Counted.h"
#include "Ostrel/core/Reference.h"
#include "Win/DataFile/DataFile.h"

namespace Ostrel {

class Scene;

template <>
struct ReferenceCounting<Scene> {
    static void Add(Scene* scene) { AddRefCounted(scene); }
    static void Release(Scene* scene);
};

// The scene's copy of a spline-table record.
struct SplineRecord {
    std::uint32_t count;
    const BezierPoint* points;
    std::uint8_t closed;  // 0 or 1
};

class Scene : public PlainCounted {
public:
    static constexpr unsigned kBuckets = 16;

    // The cached scene of the named data file with one reference more, else the file loaded.
    // A missing file throws its Ostrel::File::xBase; a bad one throws Ostrel::Exception naming
    // the file, and nothing is cached.
    static Reference<Scene> GetByName(const char* fileName);
    static void Release(Scene* scene);

    const char* GetName() const { return m_file.Name(); }
    std::uint32_t GetEntityCount() const { return m_data.EntityCount(); }
    // No range check: callers pass 0 to GetEntityCount() - 1.
    EntityData GetEntity(std::uint32_t index) const { return EntityData(this, m_data.EntityRecord(index)); }
    // Empty when the scene embeds no model block.
    const Reference<Resource>& GetResource() const { return m_resource; }

    std::uint32_t GetSplineCount() const { return std::uint32_t(m_splines.size()); }
    const SplineRecord& GetSplineRecord(std::uint32_t index) const { return m_splines[index]; }

    const SceneFile& GetData() const { return m_data; }
    std::uint32_t ReferenceCount() const { return referenceCount; }

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

private:
    friend class SceneTable;
    explicit Scene(DataFile file);

    std::uint32_t m_nameHash;
    Scene* m_next = nullptr;
    Scene* m_previous = nullptr;
    DataFile m_file;
    SceneFile m_data;
    std::vector<SplineRecord> m_splines;
    Reference<Resource> m_resource;
};

}  // namespace Ostrel
