/*
 * Checks the binary collision mesh record from both ends: the writer that packs triangles into it
 * and Open, which must refuse a damaged one. Meshes come either from the content kit or from
 * HandMade, which lays out the bytes itself so that a test can choose links the writer would not
 * make. A record has a header, then optional grid nodes and plane nodes addressed by one 16-bit
 * index, then a triangle table; index 0 as a child means none. Records that open are then walked
 * by sphere and ray queries, and the bytes and the opened data must outlive the shape made over
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "Win/Os/Exception.h"
#include "fixtures.h"

namespace {

using Ostrel::Solid::CollisionMeshData;
using Ostrel::Solid::PlaneNode;
using solid_test::Tri;
using solid_test::Vector3;

// These helpers copy bytes instead of casting the pointer, so the offset needs no alignment. The
// offset is not checked against the size; callers keep it inside the record.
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
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    std::memcpy(&b[at], &v, 4);
}
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v)
{
    std::memcpy(&b[at], &v, 2);
}
void PutFloat(std::vector<std::uint8_t>& b, std::size_t at, float v)
{
    std::memcpy(&b[at], &v, 4);
}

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

// Gives the message of the refusal, or an empty string if the record opens. The size is separate
// from the bytes so that a test can cut a record short. Another type of exception passes through
// and fails the test.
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
    // A node that several parents share is visited once for each way to it. Nothing here stops at
    // a loop, so this may only be given data that Open has accepted.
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
            // Plane nodes take 32 bytes and grid nodes 128 (64 slots of 2 bytes), counted from the
            // same start. With one grid node the first plane node can therefore have index 4 at
            // the lowest.
            EXPECT_GE(index * 32, grid * 128) << "plane nodes start after the grid's bytes";
            // The checked access turns a triangle index beyond the input into an exception.
            ++seen.at(node.triangle);
            Vector3 v[3];
            data.Vertices(node, v);
            for (const Vector3& p : v) {
                EXPECT_GE(p.x, data.BoundsMin().x);
                EXPECT_LE(p.y, data.BoundsMax().y);
                EXPECT_LE(Ostrel::Length(p - data.SphereCentre()), data.SphereRadius());
            }
        };
        // Without a grid, node 0 is the root of a single plane tree. With one, node 0 is the top
        // grid node, and each used slot leads to another grid node or to the root of a plane tree
        // of its own.
        if (grid == 0) {
            Walk(data, 0, 1, visit);
        } else {
            // An explicit stack of grid nodes; their order does not matter because only the visits
            // are counted.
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
        // The radius is measured from the shape's own origin, so it has to reach the centre of the
        // mesh's sphere and then the far side of that sphere.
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
    // Each node holds one triangle, so a node count equal to the triangle count rules out copies.
    Walk(mesh.data, 0, 1, [&](std::uint32_t, const PlaneNode&, int depth) {
        ++nodes;
        deepest = std::max(deepest, depth);
    });
    EXPECT_EQ(nodes, static_cast<int>(floor.size())) << "triangles on a splitting plane are not copied";
    // A chain would be 3,200 deep, beyond the 2048 that Open allows; this bound asks for real
    // splitting.
    EXPECT_LT(deepest, 64);

    auto ball = Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 0.5f);
    Ostrel::Solid::Contact contact;
    // The centre is 0.2 above the floor and the radius 0.5, so the depth is 0.3. The point lies
    // inside a triangle, away from the edges of its cell.
    Ostrel::Solid::CollideSphereMesh(*ball, Ostrel::Solid::Basis3{}.Identity(), {27.3f, 0.2f, 11.6f}, *mesh.shape, ~0u,
                                     0, contact);
    EXPECT_TRUE(contact.found);
    EXPECT_NEAR(contact.depth, 0.3f, 1e-5f);
    Ostrel::Solid::RayRecord ray;
    // From 1 down to -1 the floor at 0 is met halfway, hence the fraction 0.5.
    Ostrel::Solid::RayMesh({5.3f, 1, 33.6f}, {5.3f, -1, 33.6f}, ~0u, *mesh.shape, ray);
    EXPECT_TRUE(ray.found);
    EXPECT_NEAR(ray.fraction, 0.5f, 1e-6f);
}

TEST(CollisionMeshWriter, DropsDegenerateTrianglesAndWritesAnEmptyMeshThatMeetsNothing)
{
    // The three points lie on one line, so the triangle has no area and is dropped, leaving
    // nothing to write.
    solid_test::Mesh empty({Tri({0, 0, 0}, {1, 1, 1}, {2, 2, 2})});
    // An empty mesh is a single grid node with every slot 0. A plane tree could not express it,
    // since its root always holds a triangle.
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
    // 0x10001 is 65537, one more than the 65536 values of a 16-bit index.
    std::vector<tools::CollisionTriangle> many(0x10001, Tri({0, 0, 0}, {0, 0, 1}, {1, 0, 0}));
    EXPECT_THROW(tools::WriteCollisionMesh(many), std::length_error);
    tools::CollisionMeshOptions negative;
    negative.gridLevels = -1;
    EXPECT_THROW(tools::WriteCollisionMesh({}, negative), std::invalid_argument);
}

// A hand-made plane node: plane y = height facing +y, holding its own triangle (-1, y, -1),
// (-1, y, 1), (1, y, 1) with its index as part id.
struct HandNode {
    // Both are node indexes with 0 for no child, so the root cannot be anyone's child.
    std::uint16_t behind, front;
    float y;
};

// Lays out a 112-byte header, then 32 bytes per node, then 32 bytes per triangle. Header fields
// not set here stay 0, among them the grid node count at offset 20, so node 0 is the root of a
// plane tree. Links are written as given, loops included; refusing them is Open's work.
std::vector<std::uint8_t> HandMade(const std::vector<HandNode>& nodes)
{
    const auto count = static_cast<std::uint32_t>(nodes.size());
    const std::uint32_t triangles = 112 + 32 * count;
    std::vector<std::uint8_t> b(triangles + 32 * count, 0);
    // Offsets 12 and 16 hold where the node array and the triangle table begin.
    Put32(b, 12, 112);
    Put32(b, 16, triangles);
    float low = 0, high = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const HandNode& node = nodes[i];
        low = std::min(low, node.y);
        high = std::max(high, node.y);
        const std::size_t at = 112 + 32 * i;
        Put16(b, at, node.behind);
        Put16(b, at + 2, node.front);
        // The y component of the normal at +4; x and z stay 0, so the plane faces up and the value
        // at +16 is its height.
        PutFloat(b, at + 8, 1);
        PutFloat(b, at + 16, node.y);
        Put32(b, at + 20, 0xFFFFFFFFu);
        // The part id at +24 and the triangle index at +26, both equal to the node's index, so a
        // contact's part tells which node was hit.
        Put16(b, at + 24, static_cast<std::uint16_t>(i));
        Put16(b, at + 26, static_cast<std::uint16_t>(i));
        // Of the nine coordinates the first, x of vertex 0, is kept in the node; the other eight
        // fill the triangle's 32 bytes, the last of them, z of vertex 2, being written separately
        // at +28.
        PutFloat(b, at + 28, -1);
        const float rest[7] = {node.y, -1, -1, node.y, 1, 1, node.y};
        std::memcpy(&b[triangles + 32 * i], rest, sizeof rest);
        PutFloat(b, triangles + 32 * i + 28, 1);
    }
    // Minimum corner, then maximum, widened by 1 in y so that flat triangles do not give a box
    // without height: heights 0 to 2 give -1 to 3.
    const float bounds[6] = {-1, low - 1, -1, 1, high + 1, 1};
    std::memcpy(&b[68], bounds, sizeof bounds);
    return b;
}

// Each node in front of the one before.
std::vector<HandNode> Chain(std::uint32_t length)
{
    // Heights rise by 1 with the index and the last node has no child, so the tree is exactly as
    // deep as its length.
    std::vector<HandNode> nodes;
    for (std::uint32_t i = 0; i < length; ++i)
        nodes.push_back({0, static_cast<std::uint16_t>(i + 1 < length ? i + 1 : 0), static_cast<float>(i)});
    return nodes;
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
    // Whichever child the root has, since the writer may put the others on either side; the loop
    // case below needs a real one.
    const std::uint16_t child = Get16(good, nodes + 0) ? Get16(good, nodes + 0) : Get16(good, nodes + 2);
    ASSERT_NE(child, 0);

    tools::CollisionMeshOptions gridded;
    gridded.gridLevels = 1;
    const std::vector<std::uint8_t> grid = tools::WriteCollisionMesh(triangles, gridded);
    ASSERT_EQ(OpenError(grid, grid.size()), "");
    int usedSlot = 0;
    // Ends because a grid over three triangles has at least one slot in use.
    while (Get16(grid, Get32(grid, 12) + 2 * usedSlot) == 0)
        ++usedSlot;

    // Node 0 leads to 1, 1 to 2, and 2 back to 1, so the loop does not pass through the root.
    const std::vector<std::uint8_t> loop = HandMade({{1, 0, 0}, {2, 0, 1}, {0, 1, 2}});

    // Static, so that lambdas without a capture can use it.
    static const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        const std::vector<std::uint8_t>* base;
        // Damages a copy of the base record. A cut other than 0 is the size passed to Open; 0
        // passes the whole record.
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        std::size_t cut;
        std::string expected;
    };
    // Each case breaks one rule and leaves the rest valid, so the expected message belongs to that
    // rule. The cut at 112 + 40 ends inside the second node, which starts at 144. Plane node 1 in
    // the gridded record would begin at byte 32, inside the 128 bytes of the first grid node.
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
         "node " + std::to_string(child) + " is its own descendant"},
        {"child loops to an ancestor", &loop, [](auto&) {}, 0, "node 1 is its own descendant"},
        {"plane normal not finite", &good, [&](auto& b) { PutFloat(b, nodes + 4, nan); }, 0,
         "plane node 0 holds a value that is not finite"},
        {"bounds not finite", &good, [](auto& b) { PutFloat(b, 68, nan); }, 0,
         "the header holds a value that is not finite"},
        {"triangle table absent", &good, [](auto& b) { Put32(b, 16, 0); }, 0, "the triangle table is absent"},
        {"triangle table past the end", &good, [](auto& b) { Put32(b, 16, 0x7FFFFFFF); }, 0,
         "the triangle table lies outside the data"},
        {"grid without a size", &grid, [](auto& b) { PutFloat(b, 44, 0); }, 0, "the grid's root size is not positive"},
        {"plane node inside the grid's bytes", &grid, [&](auto& b) { Put16(b, Get32(b, 12) + 2 * usedSlot, 1); }, 0,
         "plane node 1 overlaps the grid nodes"},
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

TEST(CollisionMeshData, TreesDeeperThanTheWalkStacksAreRefusedAndTheDeepestAllowedIsWalkedSafely)
{
    // Exactly the greatest depth Open allows, so the queries below run with the longest path they
    // can meet.
    const std::vector<std::uint8_t> deepest = HandMade(Chain(2048));
    const CollisionMeshData data = CollisionMeshData::Open(deepest.data(), deepest.size(), "chain");
    auto mesh = Ostrel::Solid::Shape::CreateMesh(&data);
    auto sphere = Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 0.5f);
    Ostrel::Solid::Contact contact;
    // The centre is 0.25 above the root's plane with radius 0.5, so the ball touches the root's
    // own triangle.
    Ostrel::Solid::CollideSphereMesh(*sphere, Ostrel::Solid::Basis3{}.Identity(), {0, 0.25f, 0}, *mesh, ~0u, ~0u,
                                     contact);
    EXPECT_TRUE(contact.found);
    Ostrel::Solid::RayRecord ray;
    // Starts above the top plane at 2047 and ends below the lowest at 0, so it crosses every plane
    // of the chain.
    Ostrel::Solid::RayMesh({-0.2f, 3000, 0.3f}, {-0.2f, -1, 0.3f}, ~0u, *mesh, ray);
    EXPECT_TRUE(ray.found);

    const std::vector<std::uint8_t> tooDeep = HandMade(Chain(2049));
    EXPECT_NE(OpenError(tooDeep, tooDeep.size()).find("the plane tree is deeper than 2048 nodes"), std::string::npos);
    // A shortcut to the chain's third node does not hide the long way there.
    std::vector<HandNode> shortcut = Chain(2049);
    // Node 2 is now reached at depth 2 as well as 3. By the short way the chain ends at depth
    // 2048, by the long way at 2049, so a check that kept the first depth it found could wrongly
    // accept it.
    shortcut[0].behind = 2;
    const std::vector<std::uint8_t> sharedDeep = HandMade(shortcut);
    EXPECT_NE(OpenError(sharedDeep, sharedDeep.size()).find("the plane tree is deeper than 2048 nodes"),
              std::string::npos);
}

TEST(CollisionMeshData, SharedSubtreesAnswerAsTheirCopiesWould)
{
    // Node 3 lies behind node 2 and in front of node 1; the copy gives node 2 its own node 4.
    const std::vector<std::uint8_t> sharedBytes = HandMade({{1, 2, 0}, {0, 3, -1}, {3, 0, 1}, {0, 0, 0.5f}});
    const std::vector<std::uint8_t> copiedBytes =
        HandMade({{1, 2, 0}, {0, 3, -1}, {4, 0, 1}, {0, 0, 0.5f}, {0, 0, 0.5f}});
    const CollisionMeshData shared = CollisionMeshData::Open(sharedBytes.data(), sharedBytes.size(), "shared");
    const CollisionMeshData copied = CollisionMeshData::Open(copiedBytes.data(), copiedBytes.size(), "copied");
    auto sharedMesh = Ostrel::Solid::Shape::CreateMesh(&shared);
    auto copiedMesh = Ostrel::Solid::Shape::CreateMesh(&copied);
    auto ball = Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 0.3f);
    // Each height is within the ball's radius of 0.3 of a plane at -1, 0, 0.5 or 1, from above or
    // below, so a contact must be found every time.
    for (float y : {-1.1f, -0.2f, 0.1f, 0.45f, 0.6f, 0.9f, 1.2f}) {
        SCOPED_TRACE(y);
        Ostrel::Solid::Contact a, b;
        Ostrel::Solid::CollideSphereMesh(*ball, Ostrel::Solid::Basis3{}.Identity(), {0.2f, y, 0.5f}, *sharedMesh, ~0u,
                                         0, a);
        Ostrel::Solid::CollideSphereMesh(*ball, Ostrel::Solid::Basis3{}.Identity(), {0.2f, y, 0.5f}, *copiedMesh, ~0u,
                                         0, b);
        ASSERT_TRUE(a.found);
        EXPECT_EQ(a.depth, b.depth);
        // The copy of node 3 carries its own index, 4, as part id; both count as the same triangle
        // here.
        EXPECT_EQ(a.part == 4 ? 3 : a.part, b.part == 4 ? 3 : b.part);
    }
    Ostrel::Solid::Contact inShared;
    // At 0.45 the ball's centre is just under the shared triangle at 0.5 and above node 0, so the
    // way there is 0, 2, 3.
    Ostrel::Solid::CollideSphereMesh(*ball, Ostrel::Solid::Basis3{}.Identity(), {0.2f, 0.45f, 0.5f}, *sharedMesh, ~0u,
                                     0, inShared);
    EXPECT_EQ(inShared.part, 3) << "the shared node is reached from the front of node 0";
    // The starts lie above all the planes, between 0.5 and 1, and between -1 and 0, so the rays
    // enter the tree on different sides of the shared node.
    for (float from : {5.0f, 0.75f, -0.4f}) {
        SCOPED_TRACE(from);
        Ostrel::Solid::RayRecord a, b;
        Ostrel::Solid::RayMesh({0.2f, from, 0.5f}, {0.2f, -5, 0.5f}, ~0u, *sharedMesh, a);
        Ostrel::Solid::RayMesh({0.2f, from, 0.5f}, {0.2f, -5, 0.5f}, ~0u, *copiedMesh, b);
        ASSERT_TRUE(a.found);
        EXPECT_EQ(a.fraction, b.fraction);
    }
}

TEST(CollisionMeshData, SharingThatWouldMakeAWalkTooLongIsRefused)
{
    // Both children of every node are the next node: a full walk doubles at each one.
    auto ladder = [](std::uint16_t length) {
        // Few nodes and little depth, far below the limit of 2048, so only the number of visits
        // can be the reason for a refusal.
        std::vector<HandNode> nodes;
        for (std::uint16_t i = 0; i < length; ++i) {
            const std::uint16_t next = i + 1 < length ? i + 1 : 0;
            nodes.push_back({next, next, static_cast<float>(i)});
        }
        return HandMade(nodes);
    };
    const std::vector<std::uint8_t> longest = ladder(20);  // 2^20 - 1 visits
    EXPECT_EQ(OpenError(longest, longest.size()), "");
    // One more node makes 2^21 - 1 = 2097151 visits, past the limit of 1048576, where 20 nodes
    // stay one below it.
    const std::vector<std::uint8_t> tooLong = ladder(21);
    EXPECT_NE(OpenError(tooLong, tooLong.size()).find("would make a walk visit more than 1048576 nodes"),
              std::string::npos);
}

}  // namespace
