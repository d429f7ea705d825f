/*
 * Checks shape creation and the collision and ray routines against cases worked out by hand. The
 * collide tests place the first shape in the second's frame by a basis and an offset, pass two
 * masks and read a Contact whose normal points from the second shape towards the first; the ray
 * tests pass a segment and a mask and read a RayRecord with a fraction of that segment. Both
 * records are filled in place and are replaced only by a better result, so the cases start with a
 * fresh one unless the replacement itself is under test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Win/Math/Xfm.h"
#include "Win/Os/Exception.h"
#include "fixtures.h"

namespace {

using namespace Ostrel::Solid;
using solid_test::Mesh;
using solid_test::Tri;

const Basis3 kIdentity = Basis3{}.Identity();

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Shape, CreationSetsKindMasksAndBoundingRadius)
{
    auto sphere = Shape::CreateSphere({3, 4, 0}, 1.5f);
    EXPECT_EQ(sphere->kind, ShapeSphere);
    EXPECT_EQ(sphere->part, 0);
    EXPECT_EQ(sphere->collideMask, 0xFFFFFFFFu);
    EXPECT_EQ(sphere->categoryMask, 0xFFFFFFFFu);
    // The radius is measured from the shape's own origin, not from the sphere's centre: (3, 4, 0)
    // is 5 away, plus 1.5 gives 6.5.
    EXPECT_FLOAT_EQ(sphere->boundingRadius, 6.5f);
    EXPECT_FLOAT_EQ(sphere->sphere.radiusSquared, 2.25f);

    Mesh floor(solid_test::Floor(2, 0));
    auto parts = Shape::CreateSphere({0, 0, 0}, 7.0f);
    const Shape* list[] = {sphere.Get(), floor.shape.Get(), parts.Get()};
    auto compound = Shape::CreateCompound(list, 3);
    EXPECT_EQ(compound->kind, ShapeCompound);
    EXPECT_EQ(compound->compound.count, 3u);
    // The compound takes the largest bound among its sub-shapes, here 7 over 6.5, and not their
    // sum.
    EXPECT_FLOAT_EQ(compound->boundingRadius, 7.0f);

    // Compounds do not nest: one inside another is refused with an exception at creation.
    const Shape* nested[] = {compound.Get()};
    EXPECT_THROW(Shape::CreateCompound(nested, 1), Ostrel::Exception);
}

TEST(CollideSphereSphere, ContactsFollowDistanceAndOnlyADeeperContactReplacesTheRecord)
{
    auto unit = Shape::CreateSphere({0, 0, 0}, 1);
    auto shifted = Shape::CreateSphere({1, 0, 0}, 1);
    Basis3 yaw;
    yaw.YawRotation(std::numbers::pi_v<float> / 2);  // maps (1, 0, 0) to (0, 0, -1)
    auto below = Shape::CreateSphere({0, 0, -1.5f}, 1);
    struct Case {
        const char* name;
        const Shape* first;
        Basis3 basis;
        Vector3 offset;
        const Shape* second;
        bool found;
        Vector3 normal;
        float depth;
    };
    // Depth is the sum of the radii minus the distance of the centres, and it must be above 0, so
    // touching at distance 2 is no contact. Coinciding centres have no direction, and the normal
    // falls back to +z. In the last case yaw takes (1, 0, 0) to (0, 0, -1), which is 0.5 from the
    // second centre: depth 2 - 0.5 = 1.5, with the normal along +z.
    const Case cases[] = {
        {"coinciding centres", unit.Get(), kIdentity, {0, 0, 0}, unit.Get(), true, {0, 0, 1}, 2},
        {"exactly touching", unit.Get(), kIdentity, {2, 0, 0}, unit.Get(), false, {}, 0},
        {"overlapping along x", unit.Get(), kIdentity, {1.5f, 0, 0}, unit.Get(), true, {1, 0, 0}, 0.5f},
        {"far apart", unit.Get(), kIdentity, {5, 5, 5}, unit.Get(), false, {}, 0},
        {"centre taken through the basis", shifted.Get(), yaw, {0, 0, 0}, below.Get(), true, {0, 0, 1}, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Contact contact;
        CollideSphereSphere(*c.first, c.basis, c.offset, *c.second, 0x1, 0x4, contact);
        EXPECT_EQ(contact.found, c.found);
        if (!c.found)
            continue;
        ExpectNear(contact.normal, c.normal);
        EXPECT_NEAR(contact.depth, c.depth, 1e-5f);
        // The record carries both masks joined: 0x1 | 0x4 = 0x5.
        EXPECT_EQ(contact.bits, 0x5u);
    }

    auto marked = Shape::CreateSphere({0, 0, 0}, 1);
    marked->part = -5;
    Contact contact;
    // Only depth is preset and found stays false, so found tells whether the routine wrote to the
    // record. The spheres overlap by 2 - 1.5 = 0.5, which loses to 0.6 and beats 0.4.
    contact.depth = 0.6f;
    CollideSphereSphere(*unit, kIdentity, {1.5f, 0, 0}, *marked, 1, 0, contact);
    EXPECT_FALSE(contact.found) << "0.5 is not deeper than 0.6";
    contact.depth = 0.4f;
    CollideSphereSphere(*unit, kIdentity, {1.5f, 0, 0}, *marked, 1, 0, contact);
    EXPECT_TRUE(contact.found);
    EXPECT_EQ(contact.part, -5) << "the part id is sign-extended";
}

TEST(CollideSphereMesh, FaceEdgeVertexOnPlaneAndBackSide)
{
    auto floorTriangles = solid_test::Floor(2, 0, 7);
    Mesh floor(floorTriangles);
    auto ball = Shape::CreateSphere({0, 0, 0}, 0.5f);
    // Distances from the centre to the floor's edge and corner: the edge case is 0.3 off in x and
    // y, so sqrt(0.09 + 0.09), about 0.424; the vertex case is 0.2 off on three axes, about 0.346.
    const float d2 = std::sqrt(0.18f), d3 = std::sqrt(0.12f);
    struct Case {
        const char* name;
        Vector3 centre;
        bool found;
        Vector3 normal;
        float depth;
    };
    // Spheres meet the mesh from both sides, with the normal turned towards the centre; a centre
    // on the plane uses the face normal and the full radius as depth. The last case is only 0.1
    // above the plane but 0.6 past the edge, so its distance of about 0.61 exceeds the radius 0.5.
    const Case cases[] = {
        {"face", {0.5f, 0.3f, -0.5f}, true, {0, 1, 0}, 0.2f},
        {"centre on the plane", {0.5f, 0, -0.5f}, true, {0, 1, 0}, 0.5f},
        {"back side", {0.5f, -0.3f, -0.5f}, true, {0, -1, 0}, 0.2f},
        {"edge", {2.3f, 0.3f, 0}, true, {0.3f / d2, 0.3f / d2, 0}, 0.5f - d2},
        {"vertex", {2.2f, 0.2f, 2.2f}, true, {0.2f / d3, 0.2f / d3, 0.2f / d3}, 0.5f - d3},
        {"beyond the bounds", {0, 3, 0}, false, {}, 0},
        {"near the plane but past the edge", {2.6f, 0.1f, 0}, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Contact contact;
        CollideSphereMesh(*ball, kIdentity, c.centre, *floor.shape, 0x3, 0, contact);
        EXPECT_EQ(contact.found, c.found);
        if (!c.found)
            continue;
        ExpectNear(contact.normal, c.normal);
        EXPECT_NEAR(contact.depth, c.depth, 1e-5f);
        EXPECT_EQ(contact.part, 7);
        EXPECT_EQ(contact.bits, 0x3u);
    }
}

TEST(CollideSphereMesh, MasksTheGridAndTheRadiusLimit)
{
    std::vector<tools::CollisionTriangle> tagged = solid_test::Floor(2, 0);
    for (auto& t : tagged)
        t.category = 0x2;
    tools::CollisionMeshOptions gridded;
    gridded.gridLevels = 2;
    gridded.radiusLimit = 1.0f;
    Mesh floor(tagged, gridded);
    auto small = Shape::CreateSphere({0, 0, 0}, 0.5f);
    auto large = Shape::CreateSphere({0, 0, 0}, 1.0f);
    struct Case {
        const char* name;
        const Shape* sphere;
        std::uint32_t maskA, maskB;
        bool found;
    };
    // The centre is 0.2 above the floor, so both spheres overlap it and only masks or the radius
    // limit can cause a miss. Mask B's 0x8 shares no bit with the category 0x2 either, so mask B
    // is not tested against the category. The limit is exclusive: radius 1.0 already fails a
    // radiusLimit of 1.0.
    const Case cases[] = {
        {"category misses mask A", small.Get(), 0x1, 0, false},
        {"category meets mask A", small.Get(), 0x2, 0, true},
        {"mask B alone is enough", small.Get(), 0x1, 0x8, true},
        {"radius at the grid's limit meets nothing", large.Get(), 0x2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Contact contact;
        CollideSphereMesh(*c.sphere, kIdentity, {1.1f, 0.2f, -1.3f}, *floor.shape, c.maskA, c.maskB, contact);
        EXPECT_EQ(contact.found, c.found);
        if (c.found) {
            // Contacts report both masks whole, unlike mesh rays, which report only the bits
            // shared with the category.
            EXPECT_EQ(contact.bits, c.maskA | c.maskB);
        }
    }
}

TEST(RaySphere, HitsFromOutsideAndInsideWithADefinedNormal)
{
    auto ball = Shape::CreateSphere({0, 0, 0}, 1);
    ball->part = -2;
    struct Case {
        const char* name;
        Vector3 from, to;
        bool found;
        float fraction;
        Vector3 normal;
    };
    // The fraction is that of the whole segment: from z = -3 the surface at -1 is 2 of 6 along. A
    // start inside hits at fraction 0 with the normal leading from the centre through the start;
    // at the centre itself there is no such direction, and the normal is the reversed ray. The
    // last ray would need fraction 4 to reach the surface, past its end at 1.
    const Case cases[] = {
        {"through the middle", {0, 0, -3}, {0, 0, 3}, true, 2.0f / 6.0f, {0, 0, -1}},
        {"starting inside", {0, 0.5f, 0}, {0, 0.5f, 3}, true, 0, {0, 1, 0}},
        {"starting at the centre", {0, 0, 0}, {0, 0, 5}, true, 0, {0, 0, -1}},
        {"passing beside", {0, 2, -3}, {0, 2, 3}, false, 0, {}},
        {"leaving from outside", {0, 0, 3}, {0, 0, 6}, false, 0, {}},
        {"ending short of it", {0, 0, -3}, {0, 0, -2.5f}, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RayRecord record;
        RaySphere(c.from, c.to, 0x6, *ball, record);
        EXPECT_EQ(record.found, c.found);
        if (!c.found)
            continue;
        EXPECT_NEAR(record.fraction, c.fraction, 1e-6f);
        ExpectNear(record.normal, c.normal);
        EXPECT_EQ(record.part, -2);
        EXPECT_EQ(record.bits, 0x6u);
    }
    RayRecord nearer;
    // The hit would be at 1/3, behind the 0.2 already on record, so nothing is written.
    nearer.fraction = 0.2f;
    RaySphere({0, 0, -3}, {0, 0, 3}, 1, *ball, nearer);
    EXPECT_FALSE(nearer.found) << "only a strictly smaller fraction replaces the record";
}

TEST(RayMesh, HitsFrontFacesOnTheirTrianglesOnly)
{
    std::vector<tools::CollisionTriangle> triangles = solid_test::Floor(2, 0, 9);
    for (auto& t : triangles)
        t.category = 0x6;
    // Without a grid and with one level the answers must be the same, so the cases run unchanged
    // on both.
    for (int levels : {0, 1}) {
        SCOPED_TRACE(levels);
        tools::CollisionMeshOptions options;
        options.gridLevels = levels;
        Mesh floor(triangles, options);
        struct Case {
            const char* name;
            Vector3 from, to;
            std::uint32_t mask;
            bool found;
            float fraction;
        };
        // Only rays going down meet the floor, as its front faces up; a ray within the plane meets
        // neither side. Borders belong to the face: x = 2 hits and x = 2.001 does not. The slanted
        // ray falls from 1 to -3 and crosses y = 0 after 1 of 4, hence 0.25.
        const Case cases[] = {
            {"down through the face", {0.5f, 1, -0.5f}, {0.5f, -1, -0.5f}, 0xF, true, 0.5f},
            {"slanted through the face", {-1, 1, -1.5f}, {-0.5f, -3, -1.5f}, 0x2, true, 0.25f},
            {"up through the back", {0.5f, -1, -0.5f}, {0.5f, 1, -0.5f}, 0xF, false, 0},
            {"along the plane", {-3, 0, -0.5f}, {3, 0, -0.5f}, 0xF, false, 0},
            {"through a corner vertex", {2, 1, 2}, {2, -1, 2}, 0xF, true, 0.5f},
            {"through an outer edge", {2, 1, 0.5f}, {2, -1, 0.5f}, 0xF, true, 0.5f},
            {"through the edge both faces share", {1.25f, 1, 1.25f}, {1.25f, -1, 1.25f}, 0xF, true, 0.5f},
            {"just beside an outer edge", {2.001f, 1, 0.5f}, {2.001f, -1, 0.5f}, 0xF, false, 0},
            {"beside the mesh", {3, 1, 0}, {3, -1, 0}, 0xF, false, 0},
            {"mask misses the category", {0.5f, 1, -0.5f}, {0.5f, -1, -0.5f}, 0x1, false, 0},
            {"starting behind and going away", {0.5f, -0.01f, -0.5f}, {0.5f, -1, -0.5f}, 0xF, false, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            RayRecord record;
            RayMesh(c.from, c.to, c.mask, *floor.shape, record);
            EXPECT_EQ(record.found, c.found);
            if (!c.found)
                continue;
            EXPECT_NEAR(record.fraction, c.fraction, 1e-6f);
            ExpectNear(record.normal, {0, 1, 0});
            EXPECT_EQ(record.part, 9);
            // For mask 0xF and category 0x6 this is 0x6; for mask 0x2 it is 0x2.
            EXPECT_EQ(record.bits, c.mask & 0x6);
        }
    }
}

TEST(RayMesh, AVerticalRayOnGridCellWallsStillHits)
{
    tools::CollisionMeshOptions options;
    options.gridLevels = 2;
    Mesh floor(solid_test::Floor(2, 0), options);
    const Vector3 origin = floor.data.GridOrigin();
    const float quarter = floor.data.GridSize() / 4;
    // Where four root cells meet, computed as the descent computes its cell walls; i == k runs
    // along the floor's diagonal edge.
    for (int i = 1; i < 4; ++i)
        for (int k = 1; k < 4; ++k) {
            // The grid's origin is relative to the mesh data's own origin, which is added back to
            // get the ray's position. i and k run from 1 to 3, giving the nine inner crossings of
            // the cell walls.
            const Vector3 at = Vector3{origin.x + i * quarter, 0, origin.z + k * quarter} + floor.data.Origin();
            SCOPED_TRACE(testing::Message() << at.x << ", " << at.z);
            // The crossing must lie strictly inside the floor, or a miss would say nothing about
            // the cell walls.
            ASSERT_LT(std::fabs(at.x), 2.0f);
            ASSERT_LT(std::fabs(at.z), 2.0f);
            RayRecord record;
            RayMesh({at.x, 1, at.z}, {at.x, -1, at.z}, ~0u, *floor.shape, record);
            EXPECT_TRUE(record.found);
            EXPECT_NEAR(record.fraction, 0.5f, 1e-6f);
        }
}

TEST(CollideCompound, SubShapesMeetThroughTheUnswappedTableWithTheirOwnMasks)
{
    Mesh floor(solid_test::Floor(2, 0));
    auto ball = Shape::CreateSphere({0, 0, 0}, 0.5f);
    // Each shape has its own part id, so the checks can tell whose id is reported: a contact gives
    // the second shape's, here the ball's 3, while a ray gives that of the sub-shape it hits.
    ball->part = 3;
    auto left = Shape::CreateSphere({-1, 0, 0}, 0.5f);
    left->part = 11;
    left->collideMask = 0x1;
    left->categoryMask = 0x10;
    auto right = Shape::CreateSphere({1, 0, 0}, 0.5f);
    right->part = 12;
    right->collideMask = 0x2;
    right->categoryMask = 0x20;

    const Shape* meshOnly[] = {floor.shape.Get()};
    auto withMesh = Shape::CreateCompound(meshOnly, 1);
    const Shape* pair[] = {left.Get(), right.Get()};
    auto spheres = Shape::CreateCompound(pair, 2);

    // A ball resting in the floor: the mesh sub-shape has no (mesh, sphere) routine, and a
    // compound never tries the swapped order.
    Contact contact;
    ASSERT_EQ(PairTable(ShapeCompound, ShapeSphere), &CollideCompound);
    CollideCompound(*withMesh, kIdentity, {0, 0, 0}, *ball, ~0u, ~0u, contact);
    EXPECT_FALSE(contact.found);
    // The same record can be used again because the miss above left it untouched.
    CollideSphereMesh(*ball, kIdentity, {0, 0, 0}, *floor.shape, ~0u, ~0u, contact);
    EXPECT_TRUE(contact.found) << "the same placement does meet the mesh directly";

    struct Case {
        const char* name;
        Vector3 offset;
        std::uint32_t maskA, maskB;
        bool found;
        std::int32_t part;
    };
    // The ball sits at the compound's frame minus offset; offset (1, 0, 0) puts "left" on it.
    const Case cases[] = {
        {"left meets by its collide mask", {1, 0, 0}, 0x1, 0, true, 3},
        {"left skipped: neither mask shares its bits", {1, 0, 0}, 0x2, 0x20, false, 0},
        {"left meets by its category", {1, 0, 0}, 0, 0x10, true, 3},
        {"right meets", {-1, 0, 0}, 0x2, 0, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Contact result;
        CollideCompound(*spheres, kIdentity, c.offset, *ball, c.maskA, c.maskB, result);
        EXPECT_EQ(result.found, c.found);
        if (c.found) {
            EXPECT_EQ(result.part, c.part);
            EXPECT_EQ(result.bits, c.maskA | c.maskB) << "sub-shapes get the masks the compound got";
        }
    }

    // Compound against compound: inner pairs are filtered by both sides' masks.
    auto other = Shape::CreateSphere({0, 0, 0}, 0.5f);
    other->part = 21;
    // With mask B at 0 and no collide bits, this sphere can meet only through mask A on its
    // category: 0x1 matches 0x1, and fails against 0x4 below.
    other->collideMask = 0;
    other->categoryMask = 0x1;
    const Shape* single[] = {other.Get()};
    auto target = Shape::CreateCompound(single, 1);
    Contact both;
    CollideCompound(*spheres, kIdentity, {1, 0, 0}, *target, 0x1, 0, both);
    EXPECT_TRUE(both.found);
    EXPECT_EQ(both.part, 21);
    other->categoryMask = 0x4;
    // Built after the category changed, so this compound has the new value whether masks are read
    // at creation or at collision.
    auto unmatched = Shape::CreateCompound(single, 1);
    Contact missed;
    CollideCompound(*spheres, kIdentity, {1, 0, 0}, *unmatched, 0x1, 0, missed);
    EXPECT_FALSE(missed.found);

    // Rays enter every sub-shape; the nearest wins.
    RayRecord ray;
    // "left" starts at x = -1.5, which is 1.5 of 6 along, and "right" only at 0.5. Mask 0x1 shares
    // no bit with the category 0x10 of "left", yet the ray hits it, so that category does not
    // filter rays here.
    RayCompound({-3, 0, 0}, {3, 0, 0}, 0x1, *spheres, ray);
    EXPECT_TRUE(ray.found);
    EXPECT_NEAR(ray.fraction, 1.5f / 6.0f, 1e-6f);
    EXPECT_EQ(ray.part, 11);
}

TEST(ClosestPointOnTriangle, ClassifiesVertexEdgeAndFaceRegions)
{
    const Vector3 a = {0, 0, 0}, b = {2, 0, 0}, c = {0, 2, 0};
    struct Case {
        Vector3 p;
        Vector3 closest;
        bool face;
    };
    // The first three points belong to the corners, the next three to the edges and the last to
    // the face. (2, 2, 5) lies beyond the slanted edge x + y = 2, whose nearest point is its
    // middle, (1, 1, 0). The last point simply loses its height of 3.
    const Case cases[] = {
        {{-1, -1, 1}, a, false},
        {{3, -1, 0}, b, false},
        {{-1, 3, 2}, c, false},
        {{1, -1, 0}, {1, 0, 0}, false},
        {{-1, 1, 0}, {0, 1, 0}, false},
        {{2, 2, 5}, {1, 1, 0}, false},
        {{0.5f, 0.5f, 3}, {0.5f, 0.5f, 0}, true},
    };
    for (const Case& k : cases) {
        // Left unset on purpose of the check: the routine has to write the flag for corners and
        // edges as well as for the face.
        bool face;
        ExpectNear(ClosestPointOnTriangle(k.p, a, b, c, face), k.closest);
        EXPECT_EQ(face, k.face);
    }
}

}  // namespace
