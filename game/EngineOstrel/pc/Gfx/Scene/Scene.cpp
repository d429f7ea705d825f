/*
 * Shares loaded scenes by the name hash of their data file and frees each with its last reference.
 * GetByName opens the data file, then either adds a reference to the linked scene with that hash
 * or builds and links a new one; Release unlinks and deletes the scene when the count reaches 0.
 * The table's lists run through the scenes' own m_next and m_previous and hold no reference.
 */
#include "Gfx/Scene/Scene.h"

#include <utility>

#include "Win/Os/Memory.h"

namespace Ostrel {

class SceneTable {
public:
    static Scene* Find(std::uint32_t nameHash)
    {
        for (Scene* scene = BucketOf(nameHash).head; scene != nullptr; scene = scene->m_next)
            if (scene->m_nameHash == nameHash)
                return scene;
        return nullptr;
    }

    static void Link(Scene* scene)
    {
        Bucket& bucket = BucketOf(scene->m_nameHash);
        scene->m_previous = bucket.tail;
        scene->m_next = nullptr;
        (bucket.tail != nullptr ? bucket.tail->m_next : bucket.head) = scene;
        bucket.tail = scene;
    }

    static void Unlink(Scene* scene)
    {
        // A null neighbour means the end of the list, so the bucket's head or tail is updated in
        // its place.
        Bucket& bucket = BucketOf(scene->m_nameHash);
        (scene->m_previous != nullptr ? scene->m_previous->m_next : bucket.head) = scene->m_next;
        (scene->m_next != nullptr ? scene->m_next->m_previous : bucket.tail) = scene->m_previous;
    }

private:
    struct Bucket {
        Scene* head;
        Scene* tail;
    };

    static Bucket& BucketOf(std::uint32_t nameHash) { return s_buckets[nameHash & (Scene::kBuckets - 1)]; }

    static constinit inline Bucket s_buckets[Scene::kBuckets] = {};
};

void ReferenceCounting<Scene>::Release(Scene* scene)
{
    Scene::Release(scene);
}

// Members are initialised in declaration order, and it matters: the hash is read before the file
// is moved from, and m_data is opened on the bytes m_file already holds.
Scene::Scene(DataFile file)
    : m_nameHash(file.NameHash()),
      m_file(std::move(file)),
      m_data(SceneFile::Open(m_file.Data(), m_file.Size(), m_file.Name()))
{
    m_splines.reserve(m_data.SplineCount());
    for (std::uint32_t i = 0; i < m_data.SplineCount(); ++i) {
        const SceneFile::SplineEntry spline = m_data.Spline(i);
        m_splines.push_back({spline.count, spline.points, std::uint8_t(spline.closed ? 1 : 0)});
    }
    if (m_data.ModelBlockOffset() != 0)
        m_resource = Resource::Get(m_file, m_data.ModelBlockOffset());
}

Reference<Scene> Scene::GetByName(const char* fileName)
{
    DataFile file = DataFile::Open(fileName);
    if (Scene* scene = SceneTable::Find(file.NameHash()))
        return Reference<Scene>::Adopt(AddRefCounted(scene));
    // Linked only once built, so a constructor that throws leaves the table as it was.
    Scene* scene = OSTREL_NEW Scene(std::move(file));
    SceneTable::Link(scene);
    return Reference<Scene>::Adopt(scene);
}

void Scene::Release(Scene* scene)
{
    if (--scene->referenceCount != 0)
        return;
    // Unlinking needs the scene's hash and neighbours, so it comes before the delete.
    SceneTable::Unlink(scene);
    delete scene;
}

}  // namespace Ostrel
