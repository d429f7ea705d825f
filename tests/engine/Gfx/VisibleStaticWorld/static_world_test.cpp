// The static world: spheres scaled by the transform's rows, the mirrored flag, models without
// vertices, the fixed capacity, and culling of whole models and of single fragments.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "Gfx/VisibleStaticWorld/VisibleStaticWorld_OLD_OneFrustum.h"
#include "engine/Gfx/SceneSupport/scene_models.h"

namespace Ostrel {
namespace {

using testing::ElementsAre;
using Vec3 = Matrix<1, 3, float>;
using StaticWorld = VisibleStaticWorld_OLD_OneFrustum;

Xfm<3, float> At(const Vec3& position)
{
    Xfm<3, float> xfm;
    xfm.Identity();
    xfm.t = position;
    return xfm;
}

class StaticWorldTest : public testing::Test {
protected:
    testsupport::SceneModels scene;
    Reference<Model> solid = scene.Get(testsupport::SceneModels::kSolid);
    Reference<Model> mixed = scene.Get(testsupport::SceneModels::kMixed);
    Reference<StaticWorld> world = StaticWorld::Create();
};

// Each case adds the same model under another basis and compares the stored spheres with the
// mesh's own, scaled by the longest row.
TEST_F(StaticWorldTest, SpheresGrowWithTheLargestRowAndMirroringIsFlagged)
{
    const Mesh& mesh = **mixed->GetMesh();
    struct Case {
        const char* name;
        Matrix<3, 3, float> basis;
        float scale;
        bool mirrored;
    };
    // A row length of about 1.0025. The expected scale is exactly 1, so rows this close to unit
    // length must leave the radius untouched.
    const float nearUnit = std::sqrt(1.005f);
    // Doubling y gives row lengths 1, 2 and 1, so the sphere grows by 2 in every direction. The
    // last basis has the determinant -3: its sign sets the mirrored flag, while the radius uses
    // the row's length, 3.
    const Case cases[] = {
        {"identity", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 1, false},
        {"rows of squared length 1.005", {{{nearUnit, 0, 0}, {0, nearUnit, 0}, {0, 0, nearUnit}}}, 1, false},
        {"doubled along y", {{{1, 0, 0}, {0, 2, 0}, {0, 0, 1}}}, 2, false},
        {"mirrored and tripled along x", {{{-3, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 3, true},
    };
    // The world is shared by the cases and entries keep the order in which they were added, so the
    // counter names the entry just made.
    std::uint32_t index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Xfm<3, float> transform = At({5, 0, 0});
        transform.basis = c.basis;
        world->Add(transform, mixed);
        const StaticWorld::Entry& entry = world->GetEntry(index);
        const StaticWorld::Sphere& sphere = world->GetSphere(index++);
        EXPECT_EQ(entry.mirrored, c.mirrored);
        EXPECT_EQ(sphere.radius, mesh.GetRadius() * c.scale);
        const float* centre = mesh.GetCenter();
        // Unlike the radius, the centre goes through the whole transform, including the
        // translation.
        EXPECT_EQ(sphere.centre, TransformPoint({centre[0], centre[1], centre[2]}, transform));
        ASSERT_EQ(entry.fragmentSpheres.size(), 2u);
        for (std::uint32_t f = 0; f < 2; ++f)
            EXPECT_EQ(entry.fragmentSpheres[f].radius, mesh.GetFragmentRadius(f) * c.scale);
    }
    // Four entries with two fragments each; the equal triangle total means one triangle per
    // fragment.
    EXPECT_EQ(world->FragmentTotal(), 8u);
    EXPECT_EQ(world->TriangleTotal(), 8u);
}

TEST_F(StaticWorldTest, ModelsWithoutVerticesAreNotAddedAndTheCapacityHolds)
{
    // A model without vertices is passed over silently and uses up none of the capacity.
    world->Add(At({0, 0, 0}), scene.Get(testsupport::SceneModels::kEmpty));
    EXPECT_EQ(world->EntryCount(), 0u);
    for (std::uint32_t i = 0; i < StaticWorld::kCapacity; ++i)
        world->Add(At({float(i), 0, 0}), solid);
    // Caught by hand so that the message can be compared as well as the type.
    try {
        world->Add(At({0, 0, 0}), solid);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "VisibleStaticWorld_OLD_OneFrustum: a level has at most 2000 static models");
    }
    // The refused call leaves the existing entries as they were.
    EXPECT_EQ(world->EntryCount(), StaticWorld::kCapacity);
}

// Seen from the origin looking down -z, the frustum's right side passes x = 3.68 at depth 5.
TEST_F(StaticWorldTest, ModelsAndFragmentsOutsideTheViewAreCulled)
{
    world->Add(At({0, 0, -5}), solid);     // inside
    world->Add(At({0, 0, 5}), solid);      // behind the camera
    world->Add(At({30, 0, -5}), mixed);    // far beside the frustum
    world->Add(At({5.5f, 0, -5}), mixed);  // only its left fragment reaches into the frustum
    // Distance alone culls nothing here, even at 1500 units.
    world->Add(At({0, 0, -1500}), mixed);  // both fragments inside, far away
    const Reference<FragmentSorter> sorter = FragmentSorter::Create(16, 16, 1024);
    sorter->SetView(testsupport::CameraView(At({0, 0, 0})));
    StaticWorld::DrawStatistics statistics;
    world->Draw(sorter, &statistics);
    EXPECT_EQ(statistics.entriesDrawn, 3u);
    // One fragment from the solid model, one from the model at x = 5.5 and two from the distant
    // one. Fragments are tested on their own after the model's sphere has passed.
    EXPECT_EQ(statistics.fragmentsAdded, 4u);
    EXPECT_EQ(statistics.trianglesAdded, 4u);
    EXPECT_EQ(sorter->Count(FragmentSorter::kOpaque), 3u);
    EXPECT_EQ(sorter->Count(FragmentSorter::kTranslucent), 1u);
    // Draw has given its sorter reference back.
    EXPECT_EQ(sorter->ReferenceCount(), 1u);
    sorter->Flush();
    std::vector<float> depths;
    for (const Vec3& draw : scene.Frame())
        depths.push_back(draw.z);
    // Each drawn fragment is recorded with its model's depth. The comparison ignores order, since
    // the sorter and not the world decides it.
    EXPECT_THAT(depths, testing::UnorderedElementsAre(-5, -5, -1500, -1500));
}

}  // namespace
}  // namespace Ostrel
