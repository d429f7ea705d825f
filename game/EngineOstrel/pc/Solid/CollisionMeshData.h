#pragma once
// The collision-mesh record of a level scene, read in place. The record's bytes are never
// rewritten: Open checks every offset and index that a collision routine can follow, once, and
// the accessors then resolve offsets on each access.
//
// Record (little-endian, offsets from the record's first byte, coordinates relative to the mesh
// origin): node array offset at 12, triangle table offset at 16, grid node count at 20, grid
// origin at 32, grid root size at 44, mesh origin at 52, radius limit at 64, bounds at 68 and 80,
// bounding sphere at 92 and 104. Node index i names grid node i (128 bytes at 128 i) when i is
// below the grid node count, else plane node i (32 bytes at 32 i); child index 0 means none. A
// node may be the child of several parents (a shared subtree) but never its own descendant.

#include <cstddef>
#include <cstdint>

#include "Win/Math/Matrix.h"

namespace Ostrel::Solid {

// The plane tree's traversal stacks hold this many entries; Open refuses deeper trees.
inline constexpr int kMaxPlaneDepth = 2048;
// Grids nest at most this deep.
inline constexpr int kMaxGridDepth = 16;
// A walk of every node, entering a shared subtree once for each path to it, visits at most this
// many nodes; Open refuses records whose sharing would make walks longer.
inline constexpr std::uint32_t kMaxWalkedNodes = 0x100000;

struct PlaneNode {
    std::uint16_t child[2];  // 0: behind the plane, 1: in front
    Matrix<1, 3, float> normal;
    float d;  // p is in front when p . normal - d > 0
    std::uint32_t category;
    std::uint16_t part;
    std::uint16_t triangle;
    float x0;  // x of the triangle's first vertex
};

class CollisionMeshData {
public:
    // The record at `record`, of which `available` bytes (to the end of the data that holds it)
    // may be read. Bad content throws Ostrel::Exception naming `name` and the fault.
    static CollisionMeshData Open(const void* record, std::size_t available, const char* name);

    std::uint32_t GridNodeCount() const { return m_gridCount; }
    bool IsGridNode(std::uint32_t index) const { return index < m_gridCount; }
    const Matrix<1, 3, float>& GridOrigin() const { return m_gridOrigin; }
    float GridSize() const { return m_gridSize; }
    const Matrix<1, 3, float>& Origin() const { return m_origin; }
    float RadiusLimit() const { return m_radiusLimit; }
    const Matrix<1, 3, float>& BoundsMin() const { return m_boundsMin; }
    const Matrix<1, 3, float>& BoundsMax() const { return m_boundsMax; }
    const Matrix<1, 3, float>& SphereCentre() const { return m_sphereCentre; }
    float SphereRadius() const { return m_sphereRadius; }

    // Child slot ix + 4 iy + 16 iz of a grid node.
    std::uint16_t GridChild(std::uint32_t node, int slot) const;
    PlaneNode Plane(std::uint32_t index) const;
    // The three vertices of a plane node's triangle.
    void Vertices(const PlaneNode& node, Matrix<1, 3, float> out[3]) const;

private:
    const std::uint8_t* m_nodes = nullptr;
    const std::uint8_t* m_triangles = nullptr;
    std::uint32_t m_gridCount = 0;
    Matrix<1, 3, float> m_gridOrigin{};
    float m_gridSize = 0;
    Matrix<1, 3, float> m_origin{};
    float m_radiusLimit = 0;
    Matrix<1, 3, float> m_boundsMin{}, m_boundsMax{};
    Matrix<1, 3, float> m_sphereCentre{};
    float m_sphereRadius = 0;
};

}  // namespace Ostrel::Solid
