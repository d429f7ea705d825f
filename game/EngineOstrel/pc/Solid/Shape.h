#pragma once
// Collision shapes and the narrow phase: which shapes overlap, with which normal and depth, and
// where a segment first enters a shape. Routines come from two tables indexed by shape kind; the
// collision space calls them from its step and its queries.

#include <cstdint>

#include "Ostrel/core/Reference.h"
#include "Solid/CollisionMeshData.h"
#include "Win/Math/Matrix.h"

namespace Ostrel::Solid {

using Vector3 = Matrix<1, 3, float>;
using Basis3 = Matrix<3, 3, float>;

enum ShapeKind : std::int32_t {
    ShapeCompound = 1,
    ShapeMesh = 2,
    ShapeSphere = 3,
};

// The smallest normal float: the depth of a cleared contact, so that any real overlap beats it.
inline constexpr float kNoDepth = 1.1754944e-38f;
// The largest float: the fraction of a cleared ray record, and the mass of an immovable object.
inline constexpr float kMaxFloat = 3.4028235e38f;

// The narrow phase's output, shared by all candidates of one pass. The normal is in the second
// shape's frame and points from the second shape towards the first.
struct Contact {
    bool found = false;
    Vector3 normal{};
    float depth = kNoDepth;
    std::int32_t part = 0;
    std::uint32_t bits = 0;
};

struct RayRecord {
    bool found = false;
    float fraction = kMaxFloat;
    Vector3 normal{};
    std::int32_t part = 0;
    std::uint32_t bits = 0;
};

struct Shape {
    ShapeKind kind;
    std::int16_t part = 0;
    std::uint32_t collideMask = 0xFFFFFFFFu;
    std::uint32_t categoryMask = 0xFFFFFFFFu;
    // Around the owning object's position; it also chooses the grid level.
    float boundingRadius = 0;
    union {
        struct {
            std::uint32_t count;
            Shape* parts;
        } compound;
        // Neither copied nor owned: it lives with the scene's data.
        const CollisionMeshData* mesh;
        struct {
            Vector3 centre;
            float radius;
            float radiusSquared;
        } sphere;
    };
    std::uint32_t count = 1;

    static Reference<Shape> CreateSphere(const Vector3& centre, float radius);
    static Reference<Shape> CreateMesh(const CollisionMeshData* mesh);
    // A compound of copies of the given sphere and mesh shapes (their counts are not used); a
    // compound cannot hold another compound.
    static Reference<Shape> CreateCompound(const Shape* const* parts, std::uint32_t count);
    static void Release(Shape* shape);
};

}  // namespace Ostrel::Solid

// Shapes count plainly: only the game thread touches them.
template <>
struct Ostrel::ReferenceCounting<Ostrel::Solid::Shape> {
    static void Add(Solid::Shape* shape) { ++shape->count; }
    static void Release(Solid::Shape* shape) { Solid::Shape::Release(shape); }
};

namespace Ostrel::Solid {

// Points of the first shape go into the second shape's frame as point x basis + offset. Mask A
// holds the bits by which the first hits the second, mask B those by which the second hits the
// first. A routine writes the contact only when its depth is strictly greater than the one there.
using PairRoutine = void (*)(const Shape& first, const Basis3& basis, const Vector3& offset, const Shape& second,
                             std::uint32_t maskA, std::uint32_t maskB, Contact& contact);
// The segment is given in the shape's frame. A routine writes the record only with a strictly
// smaller fraction than the one there.
using RayRoutine = void (*)(const Vector3& start, const Vector3& end, std::uint32_t mask, const Shape& shape,
                            RayRecord& record);

// Null when the table has no routine (or the kind is not a shape kind).
PairRoutine PairTable(std::int32_t first, std::int32_t second);
RayRoutine RayTable(std::int32_t kind);

Vector3 TransformPoint(const Vector3& point, const Basis3& basis, const Vector3& offset);

void CollideSphereSphere(const Shape& first, const Basis3& basis, const Vector3& offset, const Shape& second,
                         std::uint32_t maskA, std::uint32_t maskB, Contact& contact);
void CollideSphereMesh(const Shape& first, const Basis3& basis, const Vector3& offset, const Shape& second,
                       std::uint32_t maskA, std::uint32_t maskB, Contact& contact);
void CollideCompound(const Shape& first, const Basis3& basis, const Vector3& offset, const Shape& second,
                     std::uint32_t maskA, std::uint32_t maskB, Contact& contact);

void RaySphere(const Vector3& start, const Vector3& end, std::uint32_t mask, const Shape& shape, RayRecord& record);
void RayMesh(const Vector3& start, const Vector3& end, std::uint32_t mask, const Shape& shape, RayRecord& record);
void RayCompound(const Vector3& start, const Vector3& end, std::uint32_t mask, const Shape& shape, RayRecord& record);

// The point of triangle (a, b, c) closest to p, and whether it lies in the face region (rather
// than a vertex or edge region).
Vector3 ClosestPointOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c, bool& inFace);

}  // namespace Ostrel::Solid
