#pragma once
// The models of a level that never move, added while it loads and kept until the world goes,
// drawn into each frame's fragment sorter after culling by bounding spheres computed when they
// were added: a model whose sphere is outside the view adds nothing, and of the others only the
// fragments whose own spheres are not outside. Game thread only: the count is plain.

#include <cstdint>
#include <memory>
#include <vector>

#include "Gfx/FragmentSorter/FragmentSorter.h"
#include "Gfx/Model/Model.h"
#include "Ostrel/core/Counted.h"
#include "Ostrel/core/Reference.h"
#include "Win/Math/Xfm.h"

namespace Ostrel {

class VisibleStaticWorld_OLD_OneFrustum;

template <>
struct ReferenceCounting<VisibleStaticWorld_OLD_OneFrustum> {
    static void Add(VisibleStaticWorld_OLD_OneFrustum* world) { AddRefCounted(world); }
    static void Release(VisibleStaticWorld_OLD_OneFrustum* world);
};

class VisibleStaticWorld_OLD_OneFrustum : public PlainCounted {
public:
    static constexpr std::uint32_t kCapacity = 2000;

    struct Sphere {
        Matrix<1, 3, float> centre;
        float radius;
    };
    struct Entry {
        Reference<Model> model;
        // The sorter keeps pointers to it until it flushes; entries never move.
        Xfm<3, float> transform;
        bool mirrored = false;
        Sphere sphere{};
        std::vector<Sphere> fragmentSpheres;
    };
    struct DrawStatistics {
        std::uint32_t entriesDrawn = 0;
        std::uint32_t fragmentsAdded = 0;
        std::uint32_t trianglesAdded = 0;
    };

    // An empty world with the creator's reference.
    static Reference<VisibleStaticWorld_OLD_OneFrustum> Create();
    // Drops one reference; the last one releases the models and frees the world.
    static void Release(VisibleStaticWorld_OLD_OneFrustum* world);

    // The model at the transform. A model whose mesh has no vertices is not added; one more than
    // kCapacity throws Ostrel::Exception and adds nothing. Spheres grow with the transform's
    // largest row length (rows within 1% of unit length in square count as unscaled).
    void Add(const Xfm<3, float>& transform, const Reference<Model>& model);
    // Adds the fragments that survive culling against the sorter's view, and fills the
    // statistics when given.
    void Draw(Reference<FragmentSorter> sorter, DrawStatistics* statistics = nullptr);

    std::uint32_t EntryCount() const { return m_count; }
    const Entry& GetEntry(std::uint32_t index) const { return m_entries[index]; }
    // Of every model added.
    std::uint32_t FragmentTotal() const { return m_fragmentTotal; }
    std::uint32_t TriangleTotal() const { return m_triangleTotal; }
    std::uint32_t ReferenceCount() const { return referenceCount; }

    VisibleStaticWorld_OLD_OneFrustum(const VisibleStaticWorld_OLD_OneFrustum&) = delete;
    VisibleStaticWorld_OLD_OneFrustum& operator=(const VisibleStaticWorld_OLD_OneFrustum&) = delete;

private:
    VisibleStaticWorld_OLD_OneFrustum();
    ~VisibleStaticWorld_OLD_OneFrustum();

    std::uint32_t m_count = 0;
    std::uint32_t m_fragmentTotal = 0;
    std::uint32_t m_triangleTotal = 0;
    std::unique_ptr<Entry[]> m_entries;
};

}  // namespace Ostrel
