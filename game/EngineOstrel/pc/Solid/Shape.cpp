/*
 * Builds reference-counted shapes and finds their deepest overlap or a segment's nearest hit. Mesh
 * tests go from the bounding box through an optional grid to a tree of plane nodes, each with a
 * triangle, and end in closest-point or plane-crossing arithmetic. Compounds hand their parts to
 * the routine for each kind. All candidates of a pass share one Contact or RayRecord, which only a
 * strictly better result replaces, so the caller must start with a cleared one, and the first of
 * equal candidates stays.
 */
#include "Solid/Shape.h"

#include <algorithm>
#include <cmath>

#include "Win/Os/Exception.h"
#include "Win/Os/Memory.h"

namespace Ostrel::Solid {
namespace {

Shape* NewShape(ShapeKind kind)
{
    Shape* shape = OSTREL_NEW Shape;
    shape->kind = kind;
    return shape;
}

bool BoxesTouch(const Vector3& lo, const Vector3& hi, const Vector3& boxLo, const Vector3& boxHi)
{
    return lo.x <= boxHi.x && hi.x >= boxLo.x && lo.y <= boxHi.y && hi.y >= boxLo.y && lo.z <= boxHi.z &&
           hi.z >= boxLo.z;
}

// The grid cell index along one axis, clamped to the 4 x 4 x 4 subdivision.
int GridStep(float at)
{
    const float cell = std::floor(at);
    // The negated test sends NaN to cell 0 along with negatives, and clamping before the cast
    // keeps huge values from overflowing int.
    if (!(cell >= 0))
        return 0;
    return cell > 3 ? 3 : static_cast<int>(cell);
}

// True when the triangle lies farther than reach from p along one axis. With reach a little above
// the sphere's radius (for the rounding of the closest point) such a triangle cannot touch the
// sphere, and the closest-point test can be skipped.
bool OutOfReach(const Vector3& p, float reach, const Vector3 v[3])
{
    return std::min({v[0].x, v[1].x, v[2].x}) - p.x > reach || p.x - std::max({v[0].x, v[1].x, v[2].x}) > reach ||
           std::min({v[0].y, v[1].y, v[2].y}) - p.y > reach || p.y - std::max({v[0].y, v[1].y, v[2].y}) > reach ||
           std::min({v[0].z, v[1].z, v[2].z}) - p.z > reach || p.z - std::max({v[0].z, v[1].z, v[2].z}) > reach;
}

// The plane node a sphere centred at p starts from: the grid's leaf under p, or the root when the
// mesh has no grid. False when there is nothing to test.
bool LocateStart(const CollisionMeshData& mesh, const Vector3& p, float r, std::uint32_t& start)
{
    start = 0;
    if (mesh.GridNodeCount() == 0)
        return true;
    // On a mesh with a grid, a radius at or above the limit, or NaN, ends the test with no
    // contact.
    if (!(r < mesh.RadiusLimit()))
        return false;
    Vector3 origin = mesh.GridOrigin();
    float size = mesh.GridSize();
    std::uint32_t node = 0;
    do {
        // Each level splits the cell in four along each axis. With origin 0, size 64 and p.x 37,
        // cells are 16 wide and ix is 2; the next level starts at 32 with cells 4 wide, and ix is
        // 1. Points outside the grid use its border cells.
        size /= 4;
        const int ix = GridStep((p.x - origin.x) / size);
        const int iy = GridStep((p.y - origin.y) / size);
        const int iz = GridStep((p.z - origin.z) / size);
        node = mesh.GridChild(node, ix + 4 * iy + 16 * iz);
        origin.x += ix * size;
        origin.y += iy * size;
        origin.z += iz * size;
    } while (node != 0 && mesh.IsGridNode(node));
    start = node;
    return node != 0;
}

// True when p, a point of the triangle's plane, lies on the triangle. A ray through an edge or a
// corner that faces share lands, by rounding, inside none of their face regions, so points within
// rounding distance of the triangle count as on it too.
bool OnTriangle(const Vector3& p, const Vector3 v[3])
{
    bool inFace;
    const Vector3 closest = ClosestPointOnTriangle(p, v[0], v[1], v[2], inFace);
    if (inFace)
        return true;
    // The tolerance grows with the coordinates, as float rounding does: about 0.001 when the
    // largest is 99.
    const float tolerance = 1e-5f * (1 + std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}));
    return LengthSquared(closest - p) <= tolerance * tolerance;
}

void RayMeshBsp(const CollisionMeshData& mesh, std::uint32_t root, const Vector3& a, const Vector3& b,
                std::uint32_t mask, RayRecord& record)
{
    struct Piece {
        std::uint32_t node;
        Vector3 from, to;
    };
    // The walk holds at most one pending piece per level, and Open bounds the depth.
    Piece stack[kMaxPlaneDepth];
    int top = 0;
    const Vector3 dir = b - a;
    const Vector3 u = dir / Length(dir);
    // The two pieces of a split overlap by this much on each side of the cut, so that a face close
    // to it is not lost to rounding.
    const Vector3 reach = u * 0.0625f;
    stack[top++] = {root, a, b};
    while (top > 0) {
        const Piece piece = stack[--top];
        const PlaneNode node = mesh.Plane(piece.node);
        const float sa = Dot(piece.from, node.normal) - node.d;
        const float sb = Dot(piece.to, node.normal) - node.d;
        if ((sa >= 0 && sb >= 0) || (sa < 0 && sb < 0)) {
            const std::uint32_t child = node.child[sa >= 0 ? 1 : 0];
            if (child)
                stack[top++] = {child, piece.from, piece.to};
            continue;
        }
        const float along = Dot(dir, node.normal);
        // f is measured along the whole segment, not the piece, so hits from different pieces and
        // cells compare directly. For the plane z = 0, a.z = 3 and b.z = -1 give along = -4 and f
        // = 0.75.
        const float f = (node.d - Dot(a, node.normal)) / along;
        const Vector3 x = a + dir * f;
        const int fromSide = sa >= 0 ? 1 : 0;
        const Piece pieces[2] = {{node.child[fromSide], piece.from, x + reach},
                                 {node.child[1 - fromSide], x - reach, piece.to}};
        // Child 1 goes on the stack first so that child 0 is walked first.
        for (int side = 1; side >= 0; --side) {
            const Piece& next = pieces[fromSide == side ? 0 : 1];
            if (next.node)
                stack[top++] = next;
        }
        // Only faces met from the front count. The walk is not ordered by distance, so the
        // fraction test alone finds the nearest hit.
        if (along < 0 && (node.category & mask) && f < record.fraction) {
            Vector3 v[3];
            mesh.Vertices(node, v);
            if (OnTriangle(x, v)) {
                record.fraction = f;
                record.found = true;
                record.normal = node.normal;
                record.part = node.part;
                record.bits = mask & node.category;
            }
        }
    }
}

void RayMeshGrid(const CollisionMeshData& mesh, std::uint32_t gridNode, Vector3 origin, float size, const Vector3& a,
                 const Vector3& b, const Vector3& lo, const Vector3& hi, std::uint32_t mask, RayRecord& record)
{
    size /= 4;
    for (int slot = 0; slot < 64; ++slot) {
        const std::uint32_t child = mesh.GridChild(gridNode, slot);
        if (!child)
            continue;
        // Undoes the slot number that LocateStart builds as ix + 4 * iy + 16 * iz: slot 54 gives
        // 2, 1 and 3.
        const Vector3 cellLo = {origin.x + (slot & 3) * size, origin.y + ((slot >> 2) & 3) * size,
                                origin.z + (slot >> 4) * size};
        const Vector3 cellHi = {cellLo.x + size, cellLo.y + size, cellLo.z + size};
        // Touching counts: a segment with no extent along an axis (a vertical probe) that lies on
        // a cell wall belongs to both cells, not to neither.
        if (!BoxesTouch(lo, hi, cellLo, cellHi))
            continue;
        // Leaves get the uncut segment, so a face met again through another cell gives the same
        // fraction, which the strict comparison ignores.
        if (mesh.IsGridNode(child))
            RayMeshGrid(mesh, child, cellLo, size, a, b, lo, hi, mask, record);
        else
            RayMeshBsp(mesh, child, a, b, mask, record);
    }
}

}  // namespace

Reference<Shape> Shape::CreateSphere(const Vector3& centre, float radius)
{
    Shape* shape = NewShape(ShapeSphere);
    shape->sphere.centre = centre;
    shape->sphere.radius = radius;
    shape->sphere.radiusSquared = radius * radius;
    // Measured from the object's position, not the sphere's centre: a radius of 2 with the centre
    // 5 away gives 7.
    shape->boundingRadius = radius + Length(centre);
    return Reference<Shape>::Adopt(shape);
}

Reference<Shape> Shape::CreateMesh(const CollisionMeshData* mesh)
{
    if (!mesh)
        Throw("Shape::CreateMesh() - no collision mesh");
    Shape* shape = NewShape(ShapeMesh);
    shape->mesh = mesh;
    shape->boundingRadius = Length(mesh->Origin() + mesh->SphereCentre()) + mesh->SphereRadius();
    return Reference<Shape>::Adopt(shape);
}

Reference<Shape> Shape::CreateCompound(const Shape* const* parts, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
        if (parts[i]->kind != ShapeSphere && parts[i]->kind != ShapeMesh)
            Throw("Shape::CreateCompound() - a compound holds spheres and meshes only");
    Shape* shape = NewShape(ShapeCompound);
    shape->compound.count = count;
    shape->compound.parts = count ? OSTREL_NEW Shape[count] : nullptr;
    for (std::uint32_t i = 0; i < count; ++i) {
        // A member copy suffices because spheres and meshes own nothing; a copied compound would
        // share a parts array that the original frees on its release.
        shape->compound.parts[i] = *parts[i];
        // All parts are measured from the same point, so the largest radius covers them. With no
        // parts it stays 0, and WantsFiling keeps the object out of the grid.
        shape->boundingRadius = std::max(shape->boundingRadius, parts[i]->boundingRadius);
    }
    return Reference<Shape>::Adopt(shape);
}

void Shape::Release(Shape* shape)
{
    if (--shape->count != 0)
        return;
    if (shape->kind == ShapeCompound)
        delete[] shape->compound.parts;
    delete shape;
}

Vector3 TransformPoint(const Vector3& point, const Basis3& basis, const Vector3& offset)
{
    return VectorTimesMatrix3x3(point, basis) + offset;
}

PairRoutine PairTable(std::int32_t first, std::int32_t second)
{
    // Rows are the first shape's kind, columns the second's. Order matters: sphere against mesh
    // (3, 2) finds table[2][1], while mesh against sphere and sphere against compound find null
    // and have to be asked the other way round.
    static constexpr PairRoutine table[3][3] = {
        {CollideCompound, CollideCompound, CollideCompound},
        {nullptr, nullptr, nullptr},
        {nullptr, CollideSphereMesh, CollideSphereSphere},
    };
    if (first < 1 || first > 3 || second < 1 || second > 3)
        return nullptr;
    return table[first - 1][second - 1];
}

RayRoutine RayTable(std::int32_t kind)
{
    static constexpr RayRoutine table[3] = {RayCompound, RayMesh, RaySphere};
    if (kind < 1 || kind > 3)
        return nullptr;
    return table[kind - 1];
}

void CollideSphereSphere(const Shape& first, const Basis3& basis, const Vector3& offset, const Shape& second,
                         std::uint32_t maskA, std::uint32_t maskB, Contact& contact)
{
    const Vector3 c = TransformPoint(first.sphere.centre, basis, offset);
    const Vector3 v = c - second.sphere.centre;
    const float s = first.sphere.radius + second.sphere.radius;
    // The absolute components add up to at most the square root of 3 times the length, so this
    // cheap test rejects no real overlap. With s = 1, (1, 1, 0) is rejected here, while (0.9, 0.8,
    // 0) is left to the exact test below.
    if (s * 1.7320508f < std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z))
        return;
    const float squared = Dot(v, v);
    if (s * s <= squared)
        return;
    const float dist = std::sqrt(squared);
    const float depth = s - dist;
    if (!(depth > contact.depth))
        return;
    contact.found = true;
    contact.depth = depth;
    // Coincident centres give no direction, so +z is used instead of dividing by zero.
    contact.normal = dist == 0 ? Vector3{0, 0, 1} : v / dist;
    contact.part = second.part;
    contact.bits = maskA | maskB;
}

void CollideSphereMesh(const Shape& first, const Basis3& basis, const Vector3& offset, const Shape& second,
                       std::uint32_t maskA, std::uint32_t maskB, Contact& contact)
{
    const CollisionMeshData& mesh = *second.mesh;
    const Vector3 p = TransformPoint(first.sphere.centre, basis, offset) - mesh.Origin();
    const float r = first.sphere.radius;
    if (!BoxesTouch({p.x - r, p.y - r, p.z - r}, {p.x + r, p.y + r, p.z + r}, mesh.BoundsMin(), mesh.BoundsMax()))
        return;
    std::uint32_t start;
    if (!LocateStart(mesh, p, r, start))
        return;

    // The walk holds at most one pending sibling per level, and Open bounds the depth.
    std::uint16_t stack[kMaxPlaneDepth];
    int top = 0;
    stack[top++] = static_cast<std::uint16_t>(start);
    const float r2 = r * r;
    const float reach = r + (std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z) + r) * 1e-5f;
    while (top > 0) {
        const PlaneNode node = mesh.Plane(stack[--top]);
        const float s = Dot(p, node.normal) - node.d;
        // The sphere lies wholly behind the plane, so neither this node's triangle nor anything in
        // front can touch it. The next case mirrors this.
        if (s < -r) {
            if (node.child[0])
                stack[top++] = node.child[0];
            continue;
        }
        if (s > r) {
            if (node.child[1])
                stack[top++] = node.child[1];
            continue;
        }
        if (node.child[1])
            stack[top++] = node.child[1];
        if (node.child[0])
            stack[top++] = node.child[0];
        // The triangle's category is checked against maskA only; a nonzero maskB lets it through
        // whatever its category.
        if (!(node.category & maskA) && !maskB)
            continue;
        Vector3 v[3];
        mesh.Vertices(node, v);
        if (OutOfReach(p, reach, v))
            continue;
        bool inFace;
        Vector3 q = ClosestPointOnTriangle(p, v[0], v[1], v[2], inFace);
        // Over the face, projecting by s keeps the contact normal along the plane's normal. With r
        // = 1 and s = -0.25 the centre is behind the plane: the depth is 0.75 and the contact
        // normal is the plane's normal reversed.
        if (inFace)
            q = p - node.normal * s;
        const Vector3 away = p - q;
        const float squared = Dot(away, away);
        if (!(squared < r2))
            continue;
        const float dist = std::sqrt(squared);
        const float depth = r - dist;
        if (!(depth > contact.depth))
            continue;
        contact.found = true;
        contact.depth = depth;
        contact.normal = dist == 0 ? node.normal : away / dist;
        contact.part = node.part;
        contact.bits = maskA | maskB;
    }
}

void CollideCompound(const Shape& first, const Basis3& basis, const Vector3& offset, const Shape& second,
                     std::uint32_t maskA, std::uint32_t maskB, Contact& contact)
{
    // Parts share their compound's frame, so basis and offset pass through unchanged, and the one
    // contact ends with the deepest overlap of all pairs.
    for (std::uint32_t i = 0; i < first.compound.count; ++i) {
        const Shape& s = first.compound.parts[i];
        const std::uint32_t a = s.collideMask & maskA;
        const std::uint32_t b = s.categoryMask & maskB;
        if (!a && !b)
            continue;
        if (second.kind == ShapeCompound) {
            for (std::uint32_t j = 0; j < second.compound.count; ++j) {
                const Shape& t = second.compound.parts[j];
                // Either direction is enough. With maskA 0x3 and a collideMask of 0x1, a is 0x1; a
                // category of 0x2 then fails, and only b meeting t's collideMask can still let the
                // pair through.
                if (!((a & t.categoryMask) | (b & t.collideMask)))
                    continue;
                if (const PairRoutine routine = PairTable(s.kind, t.kind))
                    routine(s, basis, offset, t, maskA, maskB, contact);
            }
        } else if (const PairRoutine routine = PairTable(s.kind, second.kind)) {
            routine(s, basis, offset, second, maskA, maskB, contact);
        }
    }
}

void RaySphere(const Vector3& start, const Vector3& end, std::uint32_t mask, const Shape& shape, RayRecord& record)
{
    const Vector3 dir = end - start;
    const float len = Length(dir);
    const Vector3 u = dir / len;
    const Vector3 m = start - shape.sphere.centre;
    // With u of unit length, the hit distance solves t * t + 2 * b * t + c = 0. For a sphere of
    // radius 1 at the origin and a segment from (-3, 0, 0) to (1, 0, 0), b is -3 and c is 8, so t
    // is 2 and f is 0.5.
    const float b = Dot(m, u);
    const float c = Dot(m, m) - shape.sphere.radiusSquared;
    if (c >= 0 && b >= 0)
        return;
    const float discriminant = b * b - c;
    if (discriminant < 0)
        return;
    // From inside the sphere the nearer root is negative, and the clamp puts the hit at the start
    // itself.
    const float t = std::max(0.0f, -b - std::sqrt(discriminant));
    if (len <= t)
        return;
    const float f = t / len;
    if (!(f < record.fraction))
        return;
    const Vector3 out = start + dir * f - shape.sphere.centre;
    const float outLength = Length(out);
    record.fraction = f;
    record.found = true;
    // A ray starting at the centre has no direction from it; it meets the surface facing it.
    record.normal = outLength > 0 ? out / outLength : -u;
    record.part = shape.part;
    record.bits = mask;
}

void RayMesh(const Vector3& start, const Vector3& end, std::uint32_t mask, const Shape& shape, RayRecord& record)
{
    const CollisionMeshData& mesh = *shape.mesh;
    const Vector3 a = start - mesh.Origin();
    const Vector3 b = end - mesh.Origin();
    const Vector3 lo = {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    const Vector3 hi = {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    if (!BoxesTouch(lo, hi, mesh.BoundsMin(), mesh.BoundsMax()))
        return;
    if (mesh.GridNodeCount() > 0)
        RayMeshGrid(mesh, 0, mesh.GridOrigin(), mesh.GridSize(), a, b, lo, hi, mask, record);
    else
        RayMeshBsp(mesh, 0, a, b, mask, record);
}

void RayCompound(const Vector3& start, const Vector3& end, std::uint32_t mask, const Shape& shape, RayRecord& record)
{
    for (std::uint32_t i = 0; i < shape.compound.count; ++i) {
        const Shape& part = shape.compound.parts[i];
        // Each part sees the fraction left by those before it, so the nearest hit stays whatever
        // the order.
        if (const RayRoutine routine = RayTable(part.kind))
            routine(start, end, mask, part, record);
    }
}

// Rules out the corners and edges in turn; what remains is the face region, and only there is
// inFace set. For a = (0, 0, 0), b = (4, 0, 0), c = (0, 4, 0) and p = (1, 1, 5), va, vb and vc are
// 128, 64 and 64, which gives (1, 1, 0).
Vector3 ClosestPointOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c, bool& inFace)
{
    inFace = false;
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
        return a;
    const Vector3 bp = p - b;
    const float d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    const float vc = d1 * d4 - d3 * d2;
    // vc is not positive when p projects onto edge ab or beyond it, away from c. In the same
    // triangle, (1, -2, 0) gives d1 = 4 and d3 = -12, a quarter of the way along: (1, 0, 0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - c;
    const float d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    inFace = true;
    const float denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace Ostrel::Solid
