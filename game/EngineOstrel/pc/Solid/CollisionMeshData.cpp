#include "Solid/CollisionMeshData.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Win/Os/Exception.h"

static_assert(std::endian::native == std::endian::little, "records are read as little-endian");

namespace Ostrel::Solid {
namespace {

constexpr std::size_t kHeaderSize = 108;
constexpr std::size_t kGridNodeSize = 128;
constexpr std::size_t kPlaneNodeSize = 32;
constexpr std::size_t kTriangleSize = 32;

template <class T>
T Load(const std::uint8_t* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

Matrix<1, 3, float> LoadVector(const std::uint8_t* at)
{
    return {Load<float>(at), Load<float>(at + 4), Load<float>(at + 8)};
}

bool Finite(const Matrix<1, 3, float>& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

[[noreturn]] void Fail(const char* name, const std::string& fault)
{
    ThrowString("Collision mesh \"" + std::string(name ? name : "") + "\": " + fault);
}

// Walks every node a collision routine can reach and checks that it, its triangle and its
// children lie within the data. Children must have greater indexes than their parent and no node
// may have two parents, so the walks always end and visit each node at most once.
class Checker {
public:
    Checker(const CollisionMeshData& mesh, std::size_t available, std::uint32_t nodeOffset,
            std::uint32_t triangleOffset, const char* name)
        : m_mesh(mesh), m_available(available), m_nodeOffset(nodeOffset), m_triangleOffset(triangleOffset),
          m_name(name), m_seen(0x10000 / 64, 0)
    {
    }

    void Run()
    {
        Visit(0, m_mesh.GridNodeCount() > 0, 1);
        while (!m_pending.empty()) {
            const Pending node = m_pending.back();
            m_pending.pop_back();
            if (node.grid)
                CheckGrid(node.index, node.depth);
            else
                CheckPlane(node.index, node.depth);
        }
    }

private:
    struct Pending {
        std::uint32_t index;
        bool grid;
        int depth;
    };

    void Visit(std::uint32_t index, bool grid, int depth)
    {
        std::uint64_t& word = m_seen[index / 64];
        const std::uint64_t bit = std::uint64_t(1) << (index % 64);
        if (word & bit)
            Fail(m_name, "node " + std::to_string(index) + " has more than one parent");
        word |= bit;
        m_pending.push_back({index, grid, depth});
    }

    void CheckRange(std::uint64_t offset, std::uint64_t size, const char* what, std::uint32_t index) const
    {
        if (offset + size > m_available)
            Fail(m_name, std::string(what) + " " + std::to_string(index) + " lies outside the data");
    }

    void CheckChild(std::uint32_t parent, std::uint32_t child) const
    {
        if (child <= parent)
            Fail(m_name, "node " + std::to_string(parent) + " names node " + std::to_string(child) +
                             " as a child; children must follow their parent");
    }

    void CheckPlaneIndex(std::uint32_t index) const
    {
        if (std::uint64_t(index) * kPlaneNodeSize < std::uint64_t(m_mesh.GridNodeCount()) * kGridNodeSize)
            Fail(m_name, "plane node " + std::to_string(index) + " overlaps the grid nodes");
    }

    void CheckGrid(std::uint32_t index, int depth)
    {
        if (depth > kMaxGridDepth)
            Fail(m_name, "the grid is nested deeper than " + std::to_string(kMaxGridDepth) + " levels");
        CheckRange(m_nodeOffset + std::uint64_t(index) * kGridNodeSize, kGridNodeSize, "grid node", index);
        for (int slot = 0; slot < 64; ++slot) {
            const std::uint32_t child = m_mesh.GridChild(index, slot);
            if (child == 0)
                continue;
            CheckChild(index, child);
            if (m_mesh.IsGridNode(child)) {
                Visit(child, true, depth + 1);
            } else {
                CheckPlaneIndex(child);
                Visit(child, false, 1);
            }
        }
    }

    void CheckPlane(std::uint32_t index, int depth)
    {
        if (depth > kMaxPlaneDepth)
            Fail(m_name, "the plane tree is deeper than " + std::to_string(kMaxPlaneDepth) + " nodes");
        CheckPlaneIndex(index);
        CheckRange(m_nodeOffset + std::uint64_t(index) * kPlaneNodeSize, kPlaneNodeSize, "plane node", index);
        const PlaneNode node = m_mesh.Plane(index);
        if (m_triangleOffset == 0)
            Fail(m_name, "plane nodes exist but the triangle table is absent");
        CheckRange(m_triangleOffset + std::uint64_t(node.triangle) * kTriangleSize, kTriangleSize, "triangle",
                   node.triangle);
        Matrix<1, 3, float> v[3];
        m_mesh.Vertices(node, v);
        if (!Finite(node.normal) || !std::isfinite(node.d) || !Finite(v[0]) || !Finite(v[1]) || !Finite(v[2]))
            Fail(m_name, "plane node " + std::to_string(index) + " holds a value that is not finite");
        for (std::uint32_t child : node.child) {
            if (child == 0)
                continue;
            CheckChild(index, child);
            if (m_mesh.IsGridNode(child))
                Fail(m_name, "plane node " + std::to_string(index) + " names grid node " + std::to_string(child) +
                                 " as a child");
            CheckPlaneIndex(child);
            Visit(child, false, depth + 1);
        }
    }

    const CollisionMeshData& m_mesh;
    std::size_t m_available;
    std::uint32_t m_nodeOffset;
    std::uint32_t m_triangleOffset;
    const char* m_name;
    std::vector<std::uint64_t> m_seen;
    std::vector<Pending> m_pending;
};

} // namespace

CollisionMeshData CollisionMeshData::Open(const void* record, std::size_t available, const char* name)
{
    const auto* bytes = static_cast<const std::uint8_t*>(record);
    if (!bytes || available < kHeaderSize)
        Fail(name, "the record is shorter than its header");
    const std::uint32_t nodeOffset = Load<std::uint32_t>(bytes + 12);
    const std::uint32_t triangleOffset = Load<std::uint32_t>(bytes + 16);
    if (nodeOffset == 0 || nodeOffset >= available)
        Fail(name, "the node array lies outside the data");
    if (triangleOffset >= available)
        Fail(name, "the triangle table lies outside the data");

    CollisionMeshData mesh;
    mesh.m_nodes = bytes + nodeOffset;
    mesh.m_triangles = triangleOffset ? bytes + triangleOffset : nullptr;
    mesh.m_gridCount = Load<std::uint32_t>(bytes + 20);
    mesh.m_gridOrigin = LoadVector(bytes + 32);
    mesh.m_gridSize = Load<float>(bytes + 44);
    mesh.m_origin = LoadVector(bytes + 52);
    mesh.m_radiusLimit = Load<float>(bytes + 64);
    mesh.m_boundsMin = LoadVector(bytes + 68);
    mesh.m_boundsMax = LoadVector(bytes + 80);
    mesh.m_sphereCentre = LoadVector(bytes + 92);
    mesh.m_sphereRadius = Load<float>(bytes + 104);

    if (!Finite(mesh.m_gridOrigin) || !std::isfinite(mesh.m_gridSize) || !Finite(mesh.m_origin) ||
        !std::isfinite(mesh.m_radiusLimit) || !Finite(mesh.m_boundsMin) || !Finite(mesh.m_boundsMax) ||
        !Finite(mesh.m_sphereCentre) || !std::isfinite(mesh.m_sphereRadius))
        Fail(name, "the header holds a value that is not finite");
    if (mesh.m_gridCount > 0x10000)
        Fail(name, "the grid node count exceeds the 16-bit node indexes");
    if (mesh.m_gridCount > 0 && !(mesh.m_gridSize > 0))
        Fail(name, "the grid's root size is not positive");

    Checker(mesh, available, nodeOffset, triangleOffset, name).Run();
    return mesh;
}

std::uint16_t CollisionMeshData::GridChild(std::uint32_t node, int slot) const
{
    return Load<std::uint16_t>(m_nodes + node * kGridNodeSize + 2 * slot);
}

PlaneNode CollisionMeshData::Plane(std::uint32_t index) const
{
    const std::uint8_t* at = m_nodes + index * kPlaneNodeSize;
    PlaneNode node;
    node.child[0] = Load<std::uint16_t>(at);
    node.child[1] = Load<std::uint16_t>(at + 2);
    node.normal = LoadVector(at + 4);
    node.d = Load<float>(at + 16);
    node.category = Load<std::uint32_t>(at + 20);
    node.part = Load<std::uint16_t>(at + 24);
    node.triangle = Load<std::uint16_t>(at + 26);
    node.x0 = Load<float>(at + 28);
    return node;
}

void CollisionMeshData::Vertices(const PlaneNode& node, Matrix<1, 3, float> out[3]) const
{
    const std::uint8_t* at = m_triangles + node.triangle * kTriangleSize;
    out[0] = {node.x0, Load<float>(at), Load<float>(at + 4)};
    out[1] = LoadVector(at + 8);
    out[2] = LoadVector(at + 20);
}

} // namespace Ostrel::Solid
