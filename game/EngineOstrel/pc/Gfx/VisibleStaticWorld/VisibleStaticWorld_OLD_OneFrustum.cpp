/*
 * Holds the unmoving models of a level and draws those in view. Add does the geometry work once,
 * carrying each model's bounding spheres through its transform, so that Draw only has to test
 * ready spheres against the sorter's view. Storage is allocated at full capacity by the
 * constructor and m_count marks the filled part, which keeps every entry at one address for the
 * sorter's pointers to its transform. An index names the same model in the entry array and in the
 * sphere array.
 */
#include "Gfx/VisibleStaticWorld/VisibleStaticWorld_OLD_OneFrustum.h"

#include <algorithm>
#include <cmath>

#include "Win/Os/Exception.h"
#include "Win/Os/Memory.h"

namespace Ostrel {

namespace {

constexpr AllocTag kTag{"VisibleStaticWorld_OLD_OneFrustum"};

// The row's length, 1 for a row within 1% of unit length in square.
float RowLength(const float* row)
{
    const float squared = row[0] * row[0] + row[1] * row[1] + row[2] * row[2];
    // Returning exactly 1 lets Add skip the division and keeps rounding noise in a pure rotation
    // from changing the radii. A squared length of 1.004 counts as 1, while 4 gives 2.
    return squared >= 0.99f && squared < 1.01f ? 1.0f : std::sqrt(squared);
}

}  // namespace

void ReferenceCounting<VisibleStaticWorld_OLD_OneFrustum>::Release(VisibleStaticWorld_OLD_OneFrustum* world)
{
    VisibleStaticWorld_OLD_OneFrustum::Release(world);
}

VisibleStaticWorld_OLD_OneFrustum::VisibleStaticWorld_OLD_OneFrustum()
    : m_entries(new (kTag) Entry[kCapacity]),
      m_spheres(new (kTag) Sphere[kCapacity])
{
}

VisibleStaticWorld_OLD_OneFrustum::~VisibleStaticWorld_OLD_OneFrustum() = default;

Reference<VisibleStaticWorld_OLD_OneFrustum> VisibleStaticWorld_OLD_OneFrustum::Create()
{
    return Reference<VisibleStaticWorld_OLD_OneFrustum>::Adopt(new (kTag) VisibleStaticWorld_OLD_OneFrustum);
}

void VisibleStaticWorld_OLD_OneFrustum::Release(VisibleStaticWorld_OLD_OneFrustum* world)
{
    if (--world->referenceCount == 0)
        delete world;
}

void VisibleStaticWorld_OLD_OneFrustum::Add(const Xfm<3, float>& transform, const Reference<Model>& model)
{
    const Mesh& mesh = **model->GetMesh();
    // This check comes before the capacity check, so an empty mesh is ignored even when the world
    // is full.
    if (mesh.GetPositionCount() == 0)
        return;
    if (m_count == kCapacity)
        ThrowFormat("VisibleStaticWorld_OLD_OneFrustum: a level has at most %u static models", kCapacity);

    float largest = 0;
    Matrix<3, 3, float> normalised = transform.basis;
    for (auto& row : normalised.m) {
        const float length = RowLength(row);
        // For perpendicular rows the largest scale bounds the stretch in every direction: row
        // lengths 1, 1 and 3 turn a radius of 2 into 6.
        largest = std::max(largest, length);
        if (length != 1.0f)
            for (float& e : row)
                e /= length;
    }
    const auto& n = normalised.m;
    // The sign tells whether the basis flips handedness: a basis with the diagonal -1, 1, 1 gives
    // -1, and flipping two axes gives 1 again.
    const float determinant = n[0][0] * (n[1][1] * n[2][2] - n[1][2] * n[2][1]) -
                              n[0][1] * (n[1][0] * n[2][2] - n[1][2] * n[2][0]) +
                              n[0][2] * (n[1][0] * n[2][1] - n[1][1] * n[2][0]);
    const auto through = [&](const float* point) { return TransformPoint({point[0], point[1], point[2]}, transform); };

    Entry& entry = m_entries[m_count];
    // The spheres are built in a local vector and m_count grows only after the entry is filled, so
    // an allocation failure here leaves the world's contents and totals as they were.
    std::vector<Sphere> fragments;
    fragments.reserve(mesh.GetFragmentCount());
    for (std::uint32_t f = 0; f < mesh.GetFragmentCount(); ++f)
        fragments.push_back({through(mesh.GetFragmentCentre(f)), mesh.GetFragmentRadius(f) * largest});
    entry.fragmentSpheres = std::move(fragments);
    entry.model = model;
    entry.transform = transform;
    entry.mirrored = determinant < 0.0f;
    m_spheres[m_count] = {through(mesh.GetCenter()), mesh.GetRadius() * largest};
    ++m_count;
    m_fragmentTotal += mesh.GetFragmentCount();
    m_triangleTotal += mesh.GetTriangleCount();
}

// Each model costs one sphere test, and its fragments are tested only when it crosses the view's
// edge: a model of 100 fragments takes 1 test when wholly inside or outside and 101 otherwise.
void VisibleStaticWorld_OLD_OneFrustum::Draw(Reference<FragmentSorter> sorter, DrawStatistics* statistics)
{
    const View& view = sorter->GetView();
    DrawStatistics counted;
    for (std::uint32_t i = 0; i < m_count; ++i) {
        const View::SphereTest model = view.TestSphere(m_spheres[i].centre, m_spheres[i].radius);
        if (model == View::kOutside)
            continue;
        Entry& entry = m_entries[i];
        ++counted.entriesDrawn;
        // The thread's model transform is not set here: the sorter sets each fragment's own when it
        // draws it, so setting it for every entry in view only cost time.
        const Model& drawn = *entry.model;
        for (std::uint32_t f = 0; f < entry.fragmentSpheres.size(); ++f) {
            // A fragment's sphere holds vertices of a model wholly inside the view, so it cannot be
            // outside.
            const Sphere& sphere = entry.fragmentSpheres[f];
            if (model != View::kInside && view.TestSphere(sphere.centre, sphere.radius) == View::kOutside)
                continue;
            // The sphere's centre is the fragment's centre through the entry's transform.
            sorter->AddFragment(**drawn.GetFragment(int(f)), entry.transform, sphere.centre);
            ++counted.fragmentsAdded;
            counted.trianglesAdded += (*drawn.GetMesh())->GetFragmentTriangleCount(f);
        }
    }
    if (statistics != nullptr)
        *statistics = counted;
}

}  // namespace Ostrel
