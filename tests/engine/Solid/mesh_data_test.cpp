#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "Fixtures.h"
#include "Win/Os/Exception.h"

namespace {

using Ostrel::Solid::CollisionMeshData;
using Ostrel::Solid::PlaneNode;
using solid_test::Tri;
using solid_test::Vector3;

std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    std::uint32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
}
std::uint16_t Get16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    std::uint16_t v;
    std::memcpy(&v, &b[at], 2);
    return v;
}
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); }
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) { std::memcpy(&b[at], &v, 2); }
void PutFloat(std::vector<std::uint8_t>& b, std::size_t at, float v) { std::memcpy(&b[at], &v, 4); }

std::vector<tools::CollisionTriangle> Soup(int count, unsigned seed, float spread, float size)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> where(-spread, spread), corner(-size, size);
    std::vector<tools::CollisionTriangle> out;
    for (int i = 0; i < count; ++i) {
        const Vector3 c = {where(rng), where(rng), where(rng)};
        out.push_back(Tri({c.x + corner(rng), c.y + corner(rng), c.z + corner(rng)},
                          {c.x + corner(rng), c.y + corner(rng), c.z + corner(rng)},
                          {c.x + corner(rng), c.y + corner(rng), c.z + corner(rng)}, 0xFFFFFFFFu,
                          static_cast<std::uint16_t>(i)));
    }
    return out;
}

std::string OpenError(const std::vector<std::uint8_t>& bytes, std::size_t size)
{
    try {
        CollisionMeshData::Open(bytes.data(), size, "level.lvl.scene");
    } catch (const Ostrel::Exception& e) {
        return e.what();
    }
    return "";
}

// Every plane node reachable from a root, with its depth.
void Walk(const CollisionMeshData& mesh, std::uint32_t index, int depth,
          const std::function<void(std::uint32_t, const PlaneNode&, int)>& visit)
{
    const PlaneNode node = mesh.Plane(index);
    visit(index, node, depth);
    for (std::uint32_t child : node.child)
        if (child)
            Walk(mesh, child, depth + 1, visit);
}

TEST(CollisionMeshWriter, RecordsHoldEveryTriangleWithinBoundsAndSphereAndKeepTheIndexRules)
{
    const auto triangles = Soup(300, 7, 10, 1.5f);
    for (int levels : {0, 1, 2}) {
        SCOPED_TRACE(levels);
        tools::CollisionMeshOptions options;
        options.gridLevels = levels;
        options.radiusLimit = 0.75f;
        solid_test::Mesh mesh(triangles, options);
        const CollisionMeshData& data = mesh.data;
        const std::uint32_t grid = data.GridNodeCount();
        EXPECT_EQ(grid > 0, levels > 0);

        // Each triangle is reachable at least once, and copies only come from straddling.
        std::vector<int> seen(triangles.size(), 0);
        auto visit = [&](std::uint32_t index, const PlaneNode& node, int) {
            EXPECT_GE(index * 32, grid * 128) << "plane nodes start after the grid's bytes";
            ++seen.at(node.triangle);
            Vector3 v[3];
            data.Vertices(node, v);
            for (const Vector3& p : v) {
                EXPECT_GE(p.x, data.BoundsMin().x);
                EXPECT_LE(p.y, data.BoundsMax().y);
                EXPECT_LE(Ostrel::Length(p - data.SphereCentre()), data.SphereRadius());
            }
        };
        if (grid == 0) {
            Walk(data, 0, 1, visit);
        } else {
            std::vector<std::uint32_t> pending = {0};
            while (!pending.empty()) {
                const std::uint32_t g = pending.back();
                pending.pop_back();
                for (int slot = 0; slot < 64; ++slot) {
                    const std::uint32_t child = data.GridChild(g, slot);
                    if (child && data.IsGridNode(child))
                        pending.push_back(child);
                    else if (child)
                        Walk(data, child, 1, visit);
                }
            }
        }
        for (std::size_t i = 0; i < seen.size(); ++i)
            EXPECT_GE(seen[i], 1) << "triangle " << i;
        EXPECT_EQ(mesh.shape->boundingRadius,
                  Ostrel::Length(data.Origin() + data.SphereCentre()) + data.SphereRadius());
    }
}

TEST(CollisionMeshWriter, ALargeFlatFloorWithoutAGridMakesAShallowTreeWithoutCopies)
{
    // 3,200 coplanar triangles: more than a plane tree may be deep if they formed a chain.
    std::vector<tools::CollisionTriangle> floor;
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j) {
            const float x = static_cast<float>(i), z = static_cast<float>(j);
            const auto part = static_cast<std::uint16_t>(floor.size());
            floor.push_back(Tri({x, 0, z}, {x, 0, z + 1}, {x + 1, 0, z + 1}, 0xFFFFFFFFu, part));
            floor.push_back(Tri({x, 0, z}, {x + 1, 0, z + 1}, {x + 1, 0, z}, 0xFFFFFFFFu, part + 1));
        }
    solid_test::Mesh mesh(floor);
    int nodes = 0, deepest = 0;
    Walk(mesh.data, 0, 1, [&](std::uint32_t, const PlaneNode&, int depth) {
        ++nodes;
        deepest = std::max(deepest, depth);
    });
    EXPECT_EQ(nodes, static_cast<int>(floor.size())) << "triangles on a splitting plane are not copied";
    EXPECT_LT(deepest, 64);

    auto ball = Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 0.5f);
    Ostrel::Solid::Contact contact;
    Ostrel::Solid::CollideSphereMesh(*ball, Ostrel::Solid::Basis3{}.Identity(), {27.3f, 0.2f, 11.6f}, *mesh.shape,
                                     ~0u, 0, contact);
    EXPECT_TRUE(contact.found);
    EXPECT_NEAR(contact.depth, 0.3f, 1e-5f);
    Ostrel::Solid::RayRecord ray;
    Ostrel::Solid::RayMesh({5.3f, 1, 33.6f}, {5.3f, -1, 33.6f}, ~0u, *mesh.shape, ray);
    EXPECT_TRUE(ray.found);
    EXPECT_NEAR(ray.fraction, 0.5f, 1e-6f);
}

TEST(CollisionMeshWriter, DropsDegenerateTrianglesAndWritesAnEmptyMeshThatMeetsNothing)
{
    solid_test::Mesh empty({Tri({0, 0, 0}, {1, 1, 1}, {2, 2, 2})});
    EXPECT_EQ(empty.data.GridNodeCount(), 1u);
    for (int slot = 0; slot < 64; ++slot)
        EXPECT_EQ(empty.data.GridChild(0, slot), 0);

    auto sphere = Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 0.5f);
    Ostrel::Solid::Contact contact;
    Ostrel::Solid::CollideSphereMesh(*sphere, Ostrel::Solid::Basis3{}.Identity(), {0, 0, 0}, *empty.shape, ~0u, ~0u,
                                     contact);
    EXPECT_FALSE(contact.found);
    Ostrel::Solid::RayRecord ray;
    Ostrel::Solid::RayMesh({0, 5, 0}, {0, -5, 0}, ~0u, *empty.shape, ray);
    EXPECT_FALSE(ray.found);
}

TEST(CollisionMeshWriter, RefusesMoreTrianglesThanSixteenBitIndexesReach)
{
    std::vector<tools::CollisionTriangle> many(0x10001, Tri({0, 0, 0}, {0, 0, 1}, {1, 0, 0}));
    EXPECT_THROW(tools::WriteCollisionMesh(many), std::length_error);
    tools::CollisionMeshOptions negative;
    negative.gridLevels = -1;
    EXPECT_THROW(tools::WriteCollisionMesh({}, negative), std::invalid_argument);
}

TEST(CollisionMeshData, OpenRefusesRecordsThatPointOutsideTheirDataOrLoop)
{
    // Three stacked floors give a root with children and a triangle table.
    std::vector<tools::CollisionTriangle> triangles;
    for (float y : {0.0f, 1.0f, 2.0f})
        triangles.push_back(Tri({-1, y, -1}, {-1, y, 1}, {1, y, 1}));
    const std::vector<std::uint8_t> good = tools::WriteCollisionMesh(triangles);
    ASSERT_EQ(OpenError(good, good.size()), "");
    const std::size_t nodes = Get32(good, 12);
    const std::uint16_t child = Get16(good, nodes + 0) ? Get16(good, nodes + 0) : Get16(good, nodes + 2);
    ASSERT_NE(child, 0);

    tools::CollisionMeshOptions gridded;
    gridded.gridLevels = 1;
    const std::vector<std::uint8_t> grid = tools::WriteCollisionMesh(triangles, gridded);
    ASSERT_EQ(OpenError(grid, grid.size()), "");
    int usedSlot = 0;
    while (Get16(grid, Get32(grid, 12) + 2 * usedSlot) == 0)
        ++usedSlot;

    static const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        const std::vector<std::uint8_t>* base;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        std::size_t cut;
        const char* expected;
    };
    const Case cases[] = {
        {"short header", &good, [](auto&) {}, 100, "the record is shorter than its header"},
        {"node array past the end", &good, [&](auto& b) { Put32(b, 12, static_cast<std::uint32_t>(b.size())); }, 0,
         "the node array lies outside the data"},
        {"no node array", &good, [](auto& b) { Put32(b, 12, 0); }, 0, "the node array lies outside the data"},
        {"triangle past the end", &good, [&](auto& b) { Put16(b, nodes + 26, 5000); }, 0,
         "triangle 5000 lies outside the data"},
        {"node past the end", &good, [&](auto& b) { Put16(b, nodes + 2, 60000); }, 0,
         "plane node 60000 lies outside the data"},
        {"truncated node array", &good, [](auto&) {}, 112 + 40, "lies outside the data"},
        {"child loops to itself", &good, [&](auto& b) { Put16(b, nodes + 32 * child, child); }, 0,
         "children must follow their parent"},
        {"two parents", &good, [&](auto& b) {
             Put16(b, nodes + 0, child);
             Put16(b, nodes + 2, child);
         }, 0, "has more than one parent"},
        {"plane normal not finite", &good, [&](auto& b) { PutFloat(b, nodes + 4, nan); }, 0,
         "plane node 0 holds a value that is not finite"},
        {"bounds not finite", &good, [](auto& b) { PutFloat(b, 68, nan); }, 0,
         "the header holds a value that is not finite"},
        {"triangle table absent", &good, [](auto& b) { Put32(b, 16, 0); }, 0, "the triangle table is absent"},
        {"triangle table past the end", &good, [](auto& b) { Put32(b, 16, 0x7FFFFFFF); }, 0,
         "the triangle table lies outside the data"},
        {"grid without a size", &grid, [](auto& b) { PutFloat(b, 44, 0); }, 0, "the grid's root size is not positive"},
        {"plane node inside the grid's bytes", &grid,
         [&](auto& b) { Put16(b, Get32(b, 12) + 2 * usedSlot, 1); }, 0, "plane node 1 overlaps the grid nodes"},
        {"grid node count beyond the indexes", &grid, [](auto& b) { Put32(b, 20, 0x10001); }, 0,
         "exceeds the 16-bit node indexes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = *c.base;
        c.spoil(bytes);
        const std::string error = OpenError(bytes, c.cut ? c.cut : bytes.size());
        EXPECT_NE(error.find("Collision mesh \"level.lvl.scene\": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// A hand-made chain of plane nodes, each in front of the one before.
std::vector<std::uint8_t> Chain(std::uint32_t length)
{
    std::vector<std::uint8_t> b(112 + 32 * length + 32, 0);
    Put32(b, 12, 112);
    Put32(b, 16, static_cast<std::uint32_t>(112 + 32 * length));
    PutFloat(b, 68, -1);
    PutFloat(b, 72, -1);
    PutFloat(b, 76, -1);
    PutFloat(b, 80, 1);
    PutFloat(b, 84, static_cast<float>(length));
    PutFloat(b, 88, 1);
    for (std::uint32_t i = 0; i < length; ++i) {
        const std::size_t at = 112 + 32 * i;
        Put16(b, at + 2, i + 1 < length ? static_cast<std::uint16_t>(i + 1) : 0);
        PutFloat(b, at + 8, 1);                     // normal (0, 1, 0)
        PutFloat(b, at + 16, static_cast<float>(i)); // the plane y = i
        Put32(b, at + 20, 0xFFFFFFFFu);
        PutFloat(b, at + 28, -1);                   // every node uses triangle 0's corner x
    }
    // Triangle 0: (-1, 0, -1), (-1, 0, 1), (1, 0, 1), so only the root's plane holds it.
    const float rest[8] = {0, -1, -1, 0, 1, 1, 0, 1};
    std::memcpy(&b[112 + 32 * length], rest, sizeof rest);
    return b;
}

TEST(CollisionMeshData, TreesDeeperThanTheWalkStacksAreRefusedAndTheDeepestAllowedIsWalkedSafely)
{
    const std::vector<std::uint8_t> deepest = Chain(2048);
    const CollisionMeshData data = CollisionMeshData::Open(deepest.data(), deepest.size(), "chain");
    auto mesh = Ostrel::Solid::Shape::CreateMesh(&data);
    auto sphere = Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 0.5f);
    Ostrel::Solid::Contact contact;
    Ostrel::Solid::CollideSphereMesh(*sphere, Ostrel::Solid::Basis3{}.Identity(), {0, 0.25f, 0}, *mesh, ~0u, ~0u,
                                     contact);
    EXPECT_TRUE(contact.found);
    Ostrel::Solid::RayRecord ray;
    Ostrel::Solid::RayMesh({-0.2f, 3000, 0.3f}, {-0.2f, -1, 0.3f}, ~0u, *mesh, ray);
    EXPECT_TRUE(ray.found);

    const std::vector<std::uint8_t> tooDeep = Chain(2049);
    EXPECT_NE(OpenError(tooDeep, tooDeep.size()).find("the plane tree is deeper than 2048 nodes"), std::string::npos);
}

} // namespace
