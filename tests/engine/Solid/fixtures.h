#pragma once
// Collision meshes made with the content kit, and small scenes for the tests.

#include <cstdint>
#include <memory>
#include <vector>

#include "Solid/CollisionMeshData.h"
#include "Solid/Shape.h"
#include "collision/CollisionMeshWriter.h"

namespace solid_test {

using Ostrel::Solid::Vector3;

inline tools::CollisionTriangle Tri(const Vector3& a, const Vector3& b, const Vector3& c,
                                    std::uint32_t category = 0xFFFFFFFFu, std::uint16_t part = 0)
{
    tools::CollisionTriangle t;
    const Vector3 v[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        t.v[i][0] = v[i].x;
        t.v[i][1] = v[i].y;
        t.v[i][2] = v[i].z;
    }
    t.category = category;
    t.part = part;
    return t;
}

// The square [-half, half] in x and z at height y, facing +y, as two triangles.
inline std::vector<tools::CollisionTriangle> Floor(float half, float y, std::uint16_t part = 0)
{
    return {Tri({-half, y, -half}, {-half, y, half}, {half, y, half}, 0xFFFFFFFFu, part),
            Tri({-half, y, -half}, {half, y, half}, {half, y, -half}, 0xFFFFFFFFu, part)};
}

// A collision mesh that owns its bytes, its opened record and a mesh shape over it. Not movable:
// the shape points at the record.
struct Mesh {
    explicit Mesh(const std::vector<tools::CollisionTriangle>& triangles,
                  const tools::CollisionMeshOptions& options = {})
        : bytes(tools::WriteCollisionMesh(triangles, options)),
          data(Ostrel::Solid::CollisionMeshData::Open(bytes.data(), bytes.size(), "test")),
          shape(Ostrel::Solid::Shape::CreateMesh(&data))
    {
    }
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::vector<std::uint8_t> bytes;
    Ostrel::Solid::CollisionMeshData data;
    Ostrel::Reference<Ostrel::Solid::Shape> shape;
};

}  // namespace solid_test
