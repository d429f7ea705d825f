/*
 * Turns lists of triangles into static collision in a body space. The shape helpers produce
 * world-space triangles through add_quad, and the ground constructor writes them to bytes, opens
 * the bytes as mesh data and puts one object over that data into the space. Shapes made by several
 * calls can be joined in one list before a ground is built.
 */
#include "game/player/support/ground.h"

#include <cmath>

namespace player_test {

namespace {

tools::CollisionTriangle triangle(const Vec3& a, const Vec3& b, const Vec3& c)
{
    tools::CollisionTriangle t;
    const Vec3 v[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        t.v[i][0] = v[i].x;
        t.v[i][1] = v[i].y;
        t.v[i][2] = v[i].z;
    }
    return t;
}

// Coordinates stay world coordinates, so the mesh stands at the origin.
tools::CollisionMeshOptions at_origin()
{
    tools::CollisionMeshOptions options;
    options.hasOrigin = true;
    return options;
}

}  // namespace

Ostrel::Reference<Ostrel::Solid::Space3> make_body_space()
{
    Ostrel::Reference<Ostrel::Solid::Space3> space = Ostrel::Solid::Space3::Create(64);
    space->SetGravity({0, -30, 0});
    return space;
}

void add_quad(std::vector<tools::CollisionTriangle>& triangles, const Vec3& a, const Vec3& b, const Vec3& c,
              const Vec3& d)
{
    // Split along the diagonal a to c; both halves keep the order of the quad, so they face the
    // same way.
    triangles.push_back(triangle(a, b, c));
    triangles.push_back(triangle(a, c, d));
}

std::vector<tools::CollisionTriangle> flat(float x0, float x1, float z0, float z1, float y)
{
    std::vector<tools::CollisionTriangle> triangles;
    // With x0 < x1 and z0 < z1 the first edge runs along +z and the next along +x, which gives a
    // normal along +y. Swapping one pair of bounds would turn the rectangle face down.
    add_quad(triangles, {x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0});
    return triangles;
}

std::vector<tools::CollisionTriangle> ramp(float x0, float x1, float z0, float length, float degrees)
{
    // The length is measured along z and not along the slope: 10 long at 45 degrees rises to 10.
    const float top = length * std::tan(degrees * 3.14159265f / 180.0f);
    const float z1 = z0 + length;
    std::vector<tools::CollisionTriangle> triangles;
    add_quad(triangles, {x0, 0, z0}, {x0, top, z1}, {x1, top, z1}, {x1, 0, z0});
    return triangles;
}

// Each member is built from the one before it, so they must stay declared as bytes, data, object.
// The shape is given the address of m_data, which is why a ground can't be copied.
ground::ground(const Ostrel::Reference<Ostrel::Solid::Space3>& space,
               const std::vector<tools::CollisionTriangle>& triangles)
    : m_bytes(tools::WriteCollisionMesh(triangles, at_origin())),
      m_data(Ostrel::Solid::CollisionMeshData::Open(m_bytes.data(), m_bytes.size(), "ground")),
      m_object(Ostrel::Solid::Object3::CreateIn(space, Ostrel::Solid::Shape::CreateMesh(&m_data),
                                                Ostrel::Xfm<3, float>().Identity()))
{
    m_object->SetMass(Ostrel::Solid::kMaxFloat);
    m_object->SetCollideMask(0);
    m_object->SetCategoryMask(1);
}

}  // namespace player_test
