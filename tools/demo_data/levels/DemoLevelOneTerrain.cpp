/*
 * Builds the terrain as a plain list of triangles, with nothing drawn. The floor and ramp helpers
 * work out four corners each and pass them to AddQuad, which appends two triangles to the shared
 * list. AddDemoTerrain writes that list once, as one mesh of eight triangles, and hands the mesh's
 * index to a single node.
 */
#include "levels/DemoLevelOneTerrain.h"

#include <array>
#include <cmath>
#include <vector>

#include "collision/CollisionMeshWriter.h"

namespace {

using Vec = std::array<float, 3>;

// The quad a, b, c, d, counter-clockwise seen from its front.
void AddQuad(std::vector<tools::CollisionTriangle>& triangles, const Vec& a, const Vec& b, const Vec& c, const Vec& d)
{
    // Both triangles share the diagonal a to c and keep the quad's winding, so they face the same
    // way.
    for (const std::array<Vec, 3>& corners : {std::array<Vec, 3>{a, b, c}, std::array<Vec, 3>{a, c, d}}) {
        tools::CollisionTriangle triangle;
        for (int i = 0; i < 3; ++i)
            for (int axis = 0; axis < 3; ++axis)
                triangle.v[i][axis] = corners[std::size_t(i)][std::size_t(axis)];
        triangles.push_back(triangle);
    }
}

void AddFloor(std::vector<tools::CollisionTriangle>& triangles, float x0, float x1, float z0, float z1)
{
    // This order faces up only while x0 < x1 and z0 < z1; swapping one pair would turn the floor
    // over.
    AddQuad(triangles, {x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0});
}

// Rising along +z from the floor at z0 for `length` units.
void AddRamp(std::vector<tools::CollisionTriangle>& triangles, float x0, float x1, float z0, float length,
             float degrees)
{
    // `length` is the run along z, not the slope's own length: 4 units at 30 degrees rise about
    // 2.31, 3 units at 60 degrees about 5.2.
    const float top = length * std::tan(degrees * 3.14159265f / 180.0f);
    AddQuad(triangles, {x0, 0, z0}, {x0, top, z0 + length}, {x1, top, z0 + length}, {x1, 0, z0});
}

}  // namespace

void AddDemoTerrain(tools::SceneWriter& scene)
{
    std::vector<tools::CollisionTriangle> triangles;
    AddFloor(triangles, 12, 24, -6, 6);
    AddFloor(triangles, 26, 32, -6, 6);
    AddRamp(triangles, 12, 18, 6, 4, 30);
    AddRamp(triangles, 18, 24, 6, 3, 60);
    tools::CollisionMeshOptions options;
    options.hasOrigin = true;
    const std::int32_t mesh = std::int32_t(scene.AddCollisionMesh(tools::WriteCollisionMesh(triangles, options)));
    scene.AddEntity("Collision Mesh").CollisionMesh("mesh", mesh).Integer("category", 1);
}
