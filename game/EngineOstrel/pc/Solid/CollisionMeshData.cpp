/*
 * A collision-mesh record is validated once when opened and afterwards decoded field by field
 * straight from its bytes. Open reads the header, points the mesh at the node and triangle arrays,
 * and has Checker walk the node graph from node 0 before the mesh is returned. Checker reads
 * through the same accessors that later callers use, testing each range before the read that
 * depends on it. The accessors themselves check nothing and rely on that walk, so the record must
 * stay unchanged and outlive the mesh.
 */
#include "Solid/CollisionMeshData.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Win/Os/Exception.h"

static_assert(std::endian::native == std::endian::little, "records are read as little-endian");

namespace Ostrel::Solid {
namespace {

// The header ends with the sphere radius, four bytes at offset 104, hence 108.
constexpr std::size_t kHeaderSize = 108;
constexpr std::size_t kGridNodeSize = 128;
constexpr std::size_t kPlaneNodeSize = 32;
constexpr std::size_t kTriangleSize = 32;

// Copying the bytes instead of casting the pointer permits fields at any alignment, since the
// array offsets come from the record and are not checked for alignment.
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
// children lie within the data. A node may have several parents (shared subtrees) but may not be
// its own descendant, so every walk ends. Each node's deepest path decides the size of the walk
// stacks and its expanded size the work of a walk, since a walk enters a shared subtree once for
// every path that leads to it.
class Checker {
public:
    // Node indices have 16 bits, so a table of 0x10000 entries covers every index a child slot can
    // hold and needs no bounds check.
    Checker(const CollisionMeshData& mesh, std::size_t available, std::uint32_t nodeOffset,
            std::uint32_t triangleOffset, const char* name)
        : m_mesh(mesh),
          m_available(available),
          m_nodeOffset(nodeOffset),
          m_triangleOffset(triangleOffset),
          m_name(name),
          m_nodes(0x10000)
    {
    }

    // A depth-first walk with its own stack on the heap, so a long chain of nodes cannot exhaust
    // the call stack. A node is left only after its children are done, because Leave combines
    // their results.
    void Run()
    {
        // Node 0 is entered directly, as no child slot can name it: index 0 there means no child.
        // Without grid nodes it is read as a plane node, so a mesh needs at least one node.
        Enter(0);
        while (!m_path.empty()) {
            Step& step = m_path.back();
            const std::uint32_t child = NextChild(step);
            if (child != 0) {
                // Descend may push onto m_path and reallocate it, so step must not be used after
                // this call.
                Descend(step.index, child);
                continue;
            }
            Leave(step.index);
            m_path.pop_back();
        }
        // The limit is tested at the root alone, because its expanded size is at least that of any
        // node below it. If both children of every node are the same node, 20 levels give 1048575
        // visits and pass, while 21 levels exceed the limit of 1048576.
        if (m_nodes[0].expanded > kMaxWalkedNodes)
            Fail(m_name,
                 "its shared subtrees would make a walk visit more than " + std::to_string(kMaxWalkedNodes) + " nodes");
    }

private:
    // Open marks the nodes on the current path, and Done those whose subtree has been checked and
    // measured.
    enum State : std::uint8_t { Unseen, Open, Done };

    struct Node {
        State state = Unseen;
        // Grid levels below and including a grid node; plane nodes on the deepest path from a
        // plane node.
        std::uint16_t depth = 0;
        // Nodes a full walk from here visits, held at kMaxWalkedNodes + 1 once beyond it.
        std::uint32_t expanded = 0;
    };

    // One node on the path from the root, with the next child slot to look at.
    struct Step {
        std::uint32_t index;
        int slot;
    };

    bool IsGrid(std::uint32_t index) const { return m_mesh.IsGridNode(index); }
    int SlotCount(std::uint32_t index) const { return IsGrid(index) ? 64 : 2; }

    std::uint32_t Child(std::uint32_t index, int slot) const
    {
        return IsGrid(index) ? m_mesh.GridChild(index, slot) : m_mesh.Plane(index).child[slot];
    }

    // The slot counter moves past the child it returns, so the next call resumes behind it. Zero
    // is unambiguous as the end, since empty slots are skipped.
    std::uint32_t NextChild(Step& step) const
    {
        while (step.slot < SlotCount(step.index))
            if (const std::uint32_t child = Child(step.index, step.slot++))
                return child;
        return 0;
    }

    void Enter(std::uint32_t index)
    {
        // The range check comes before the node's children are read by NextChild.
        if (IsGrid(index)) {
            CheckRange(m_nodeOffset + std::uint64_t(index) * kGridNodeSize, kGridNodeSize, "grid node", index);
        } else {
            CheckPlaneIndex(index);
            CheckPlane(index);
        }
        m_nodes[index].state = Open;
        m_path.push_back({index, 0});
    }

    void Descend(std::uint32_t parent, std::uint32_t child)
    {
        // Below a plane node there are only plane nodes, so a walk that has left the grid never
        // returns to it.
        if (!IsGrid(parent) && IsGrid(child))
            Fail(m_name,
                 "plane node " + std::to_string(parent) + " names grid node " + std::to_string(child) + " as a child");
        if (!IsGrid(child))
            CheckPlaneIndex(child);
        // An open node is an ancestor of this one or the node itself, so following the link would
        // loop forever. A finished node is simply not entered again, which checks a shared subtree
        // once however many parents it has.
        if (m_nodes[child].state == Open)
            Fail(m_name, "node " + std::to_string(child) + " is its own descendant");
        if (m_nodes[child].state == Unseen)
            Enter(child);
    }

    // All children are done: the node's depth and expanded size follow from theirs.
    void Leave(std::uint32_t index)
    {
        const bool grid = IsGrid(index);
        int deepest = 0;
        std::uint64_t expanded = 1;
        for (int slot = 0; slot < SlotCount(index); ++slot) {
            const std::uint32_t child = Child(index, slot);
            if (child == 0)
                continue;
            // Depth counts nodes of one kind only. A grid node holding a grid node that holds a
            // plane node has depth 2, and the plane tree below is measured on its own.
            if (grid == IsGrid(child))
                deepest = std::max<int>(deepest, m_nodes[child].depth);
            // A child named by several slots is added once for each, as a walk would visit it. The
            // sum has 64 bits, and since stored sizes are capped, even 64 children cannot overflow
            // it.
            expanded += m_nodes[child].expanded;
        }
        const int depth = deepest + 1;
        if (grid && depth > kMaxGridDepth)
            Fail(m_name, "the grid is nested deeper than " + std::to_string(kMaxGridDepth) + " levels");
        if (!grid && depth > kMaxPlaneDepth)
            Fail(m_name, "the plane tree is deeper than " + std::to_string(kMaxPlaneDepth) + " nodes");
        Node& node = m_nodes[index];
        node.state = Done;
        // The limits tested above keep the depth within 16 bits.
        node.depth = static_cast<std::uint16_t>(depth);
        node.expanded = static_cast<std::uint32_t>(std::min<std::uint64_t>(expanded, kMaxWalkedNodes + 1));
    }

    // Offsets are computed in 64 bits so that a large offset cannot wrap around and pass. With the
    // nodes at 108, grid node 2 ends at 108 + 256 + 128 = 492, which must not exceed the available
    // bytes.
    void CheckRange(std::uint64_t offset, std::uint64_t size, const char* what, std::uint32_t index) const
    {
        if (offset + size > m_available)
            Fail(m_name, std::string(what) + " " + std::to_string(index) + " lies outside the data");
    }

    // Grid and plane nodes share one array but differ in size, so the first usable plane index is
    // four times the grid count. Two grid nodes fill 256 bytes, so indices 2 to 7 are refused and
    // 8 is the first plane node.
    void CheckPlaneIndex(std::uint32_t index) const
    {
        if (std::uint64_t(index) * kPlaneNodeSize < std::uint64_t(m_mesh.GridNodeCount()) * kGridNodeSize)
            Fail(m_name, "plane node " + std::to_string(index) + " overlaps the grid nodes");
    }

    // The order matters: the node's range is checked before it is decoded, and the triangle table
    // and range before Vertices reads through them.
    void CheckPlane(std::uint32_t index) const
    {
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
    }

    const CollisionMeshData& m_mesh;
    std::size_t m_available;
    std::uint32_t m_nodeOffset;
    std::uint32_t m_triangleOffset;
    const char* m_name;
    std::vector<Node> m_nodes;
    std::vector<Step> m_path;
};

}  // namespace

CollisionMeshData CollisionMeshData::Open(const void* record, std::size_t available, const char* name)
{
    const auto* bytes = static_cast<const std::uint8_t*>(record);
    if (!bytes || available < kHeaderSize)
        Fail(name, "the record is shorter than its header");
    const std::uint32_t nodeOffset = Load<std::uint32_t>(bytes + 12);
    const std::uint32_t triangleOffset = Load<std::uint32_t>(bytes + 16);
    // A node offset of zero is refused, but a triangle offset of zero means the table is absent,
    // which is accepted until the walk meets a plane node.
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
    // This bound also keeps grid indices within Checker's node table.
    if (mesh.m_gridCount > 0x10000)
        Fail(name, "the grid node count exceeds the 16-bit node indexes");
    // Without grid nodes the size may have any finite value.
    if (mesh.m_gridCount > 0 && !(mesh.m_gridSize > 0))
        Fail(name, "the grid's root size is not positive");

    // The walk needs the array pointers and grid count set above, because it reads the nodes
    // through the mesh.
    Checker(mesh, available, nodeOffset, triangleOffset, name).Run();
    return mesh;
}

// The 64 slots of two bytes fill the 128-byte node exactly. Cell (1, 2, 3) is slot 1 + 8 + 48 =
// 57, at byte 114. The caller must pass a grid node index.
std::uint16_t CollisionMeshData::GridChild(std::uint32_t node, int slot) const
{
    return Load<std::uint16_t>(m_nodes + node * kGridNodeSize + 2 * slot);
}

// Returns a decoded copy, so changing it does not affect the record. The index must be one reached
// through the tree, as it is not tested here.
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

// The first vertex is split: its x lies in the plane node and its y and z open the triangle entry.
// That lets three vertices, 36 bytes in all, fit a 32-byte entry.
void CollisionMeshData::Vertices(const PlaneNode& node, Matrix<1, 3, float> out[3]) const
{
    const std::uint8_t* at = m_triangles + node.triangle * kTriangleSize;
    out[0] = {node.x0, Load<float>(at), Load<float>(at + 4)};
    out[1] = LoadVector(at + 8);
    out[2] = LoadVector(at + 20);
}

}  // namespace Ostrel::Solid
