// The collision-mesh record's checks at open: any input is refused with an exception or, once
// accepted, can be walked by every mesh routine without reading outside the data.

#include <cstddef>
#include <cstdint>

#include "Solid/CollisionMeshData.h"
#include "Solid/Shape.h"
#include "Win/Os/Exception.h"

using namespace Ostrel::Solid;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CollisionMeshData mesh;
    try {
        mesh = CollisionMeshData::Open(data, size, "fuzz");
    } catch (const Ostrel::Exception&) {
        return 0;
    }
    auto shape = Shape::CreateMesh(&mesh);
    const Vector3 lo = mesh.Origin() + mesh.BoundsMin(), hi = mesh.Origin() + mesh.BoundsMax();
    const Vector3 mid = (lo + hi) * 0.5f;
    const Basis3 identity = Basis3{}.Identity();
    for (float radius : {mesh.RadiusLimit() * 0.5f, mesh.RadiusLimit() * 0.01f, mesh.SphereRadius() + 1}) {
        auto ball = Shape::CreateSphere({0, 0, 0}, radius);
        for (const Vector3& at : {lo, mid, hi, Vector3{lo.x, mid.y, hi.z}}) {
            Contact contact;
            CollideSphereMesh(*ball, identity, at, *shape, ~0u, ~0u, contact);
        }
    }
    const Vector3 ends[][2] = {{lo, hi}, {hi, lo}, {{mid.x, hi.y + 1, mid.z}, {mid.x, lo.y - 1, mid.z}}};
    for (const auto& ray : ends) {
        if (ray[0] == ray[1])
            continue;
        RayRecord record;
        RayMesh(ray[0], ray[1], ~0u, *shape, record);
    }
    return 0;
}
