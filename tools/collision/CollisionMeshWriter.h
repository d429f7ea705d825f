#pragma once
// Writes collision-mesh records from a triangle list: the optional 4 x 4 x 4 grid over the
// triangles, a tree of plane nodes (one triangle per node, triangles that straddle a node's plane
// copied into both subtrees), the bounds and the bounding sphere.
//
// Index rules the engine relies on, and which the writer keeps:
// - node indexes are 16-bit; grid nodes come first (0 .. G-1), plane nodes start at 4 x G so that
//   their 32-byte slots lie after the grid's 128-byte nodes (at 0 when there is no grid);
// - no node is its own descendant (the writer goes further: every child index is greater than its
//   parent's and no node has two parents);
// - a plane tree is at most 2048 nodes deep; triangle indexes are 16-bit.
// Input that cannot be written within these rules (too many triangles or nodes) throws
// std::length_error.

#include <cstdint>
#include <vector>

namespace tools {

struct CollisionTriangle {
    // Counter-clockwise seen from the front: the front side is where (v1 - v0) x (v2 - v0) points.
    float v[3][3];
    std::uint32_t category = 0xFFFFFFFFu;
    std::uint16_t part = 0;
};

struct CollisionMeshOptions {
    // Depth of the grid over the triangles; 0 writes no grid.
    int gridLevels = 0;
    // Spheres whose radius is below this are located through the grid; larger ones meet nothing
    // in a mesh with a grid.
    float radiusLimit = 1.0f;
    // Where the record's coordinates are measured from; the centre of the bounds when not given.
    bool hasOrigin = false;
    float origin[3] = {0, 0, 0};
};

// Degenerate triangles (no area, so no plane) are left out. An empty list gives a mesh that
// meets nothing.
std::vector<std::uint8_t> WriteCollisionMesh(const std::vector<CollisionTriangle>& triangles,
                                             const CollisionMeshOptions& options = {});

}  // namespace tools
