#pragma once
// Ground for walking bodies: triangles made into a collision mesh with the kit and standing
// immovable in a body space as a level's collision meshes do (category 1, colliding with nothing).

#include <cstdint>
#include <vector>

#include "Solid/Space3.h"
#include "collision/CollisionMeshWriter.h"

namespace player_test {

using Vec3 = Ostrel::Matrix<1, 3, float>;

// A level's body space: gravity (0, -30, 0).
Ostrel::Reference<Ostrel::Solid::Space3> make_body_space();

// The quad a, b, c, d, counter-clockwise seen from its front, as two triangles.
void add_quad(std::vector<tools::CollisionTriangle>& triangles, const Vec3& a, const Vec3& b, const Vec3& c,
              const Vec3& d);
// The rectangle [x0, x1] x [z0, z1] at height y, facing up.
std::vector<tools::CollisionTriangle> flat(float x0, float x1, float z0, float z1, float y);
// A ramp over [x0, x1] rising along +z from height 0 at z0 by `degrees`, `length` long in z.
std::vector<tools::CollisionTriangle> ramp(float x0, float x1, float z0, float length, float degrees);

class ground {
public:
    ground(const Ostrel::Reference<Ostrel::Solid::Space3>& space,
           const std::vector<tools::CollisionTriangle>& triangles);
    ground(const ground&) = delete;
    ground& operator=(const ground&) = delete;

    const Ostrel::Reference<Ostrel::Solid::Object3>& object() const { return m_object; }

private:
    std::vector<std::uint8_t> m_bytes;
    Ostrel::Solid::CollisionMeshData m_data;
    Ostrel::Reference<Ostrel::Solid::Object3> m_object;
};

}  // namespace player_test
