/*
 * Turns a triangle list into one block of bytes: a header, an array of tree nodes, then the rest
 * of the triangles' coordinates. WriteCollisionMesh checks the options and hands over to Writer,
 * whose constructor picks an origin, drops degenerate triangles and measures the rest. Write then
 * builds an optional grid of 4×4×4 cells, builds a plane tree for each occupied leaf cell (or a
 * single tree without a grid), and lets Emit lay everything out. Nodes refer to one another by
 * 16-bit indices, in which 0 means no child.
 */
#include "collision/CollisionMeshWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <string>

namespace tools {
namespace {

constexpr std::size_t kHeaderSize = 112;
constexpr std::uint32_t kMaxNodeIndex = 0xFFFF;
constexpr std::size_t kMaxTriangles = 0x10000;
constexpr int kMaxPlaneDepth = 2048;
// A grid node is 128 bytes, the room of four 32-byte plane nodes, so 16384 of them use up all
// 65536 indices.
constexpr std::uint32_t kMaxGridNodes = (kMaxNodeIndex + 1) / 4;
constexpr int kSplitterCandidates = 16;

// Geometry is computed in double from the float coordinates, so that the products lose little;
// results are rounded to float when stored.
struct Vec {
    double x, y, z;
};
Vec operator-(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double Dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec Cross(Vec a, Vec b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// One kept triangle with its coordinates relative to the mesh origin, rounded to float as they
// are stored, and the plane the engine will read.
struct Tri {
    float v[3][3];
    float normal[3];
    float d;
    std::uint32_t category;
    std::uint16_t part;
    float lo[3], hi[3];
};

Vec At(const Tri& t, int i)
{
    return {t.v[i][0], t.v[i][1], t.v[i][2]};
}
Vec NormalOf(const Tri& t)
{
    return {t.normal[0], t.normal[1], t.normal[2]};
}

// child[0] is the subtree behind the plane and child[1] the one in front. The triangle is a
// position in the list of kept triangles, not in the caller's input.
struct PlaneRecord {
    std::uint16_t child[2];
    std::uint32_t triangle;
};

// A child slot of a grid node: nothing, another grid node or the plane tree of a leaf set.
struct GridChild {
    enum Kind { None, Grid, Leaf } kind = None;
    // A grid node's number for Grid; for Leaf a position in m_leafSets, which Emit turns into a
    // plane index through m_leafRoots.
    std::uint32_t index = 0;
};

struct GridNode {
    std::array<GridChild, 64> children;
};

// Good for one Write call: the grid, leaf and plane lists are appended to and never cleared.
class Writer {
public:
    Writer(const std::vector<CollisionTriangle>& input, const CollisionMeshOptions& options) : m_options(options)
    {
        // The origin comes first because Keep subtracts it from each vertex, and Measure comes
        // last because it needs the kept triangles.
        ChooseOrigin(input);
        for (const CollisionTriangle& source : input)
            Keep(source);
        if (m_tris.size() > kMaxTriangles)
            throw std::length_error("collision mesh: " + std::to_string(m_tris.size()) +
                                    " triangles, at most 65536 can be indexed");
        Measure();
    }

    std::vector<std::uint8_t> Write()
    {
        std::vector<std::uint32_t> all(m_tris.size());
        for (std::uint32_t i = 0; i < all.size(); ++i)
            all[i] = i;

        // Without triangles there is no plane node 0 to stand as the root: an empty grid node does.
        if (m_options.gridLevels > 0 || all.empty())
            BuildGrid(all, all.empty() ? 1 : m_options.gridLevels);
        // Plane nodes are numbered in 32-byte units after the grid, four units to a grid node.
        // With 2 grid nodes the first plane is number 8. Without a grid the base is 0, so the root
        // plane is node 0 and its returned index can be ignored. Leaf roots are pushed in the
        // order of the leaf sets, so one position serves both lists.
        m_planeBase = 4 * static_cast<std::uint32_t>(m_grid.size());
        m_nextPlane = m_planeBase;
        if (m_grid.empty())
            Build(all, 1);
        else
            for (const std::vector<std::uint32_t>& leaf : m_leafSets)
                m_leafRoots.push_back(Build(leaf, 1));
        return Emit();
    }

private:
    void ChooseOrigin(const std::vector<CollisionTriangle>& input)
    {
        if (m_options.hasOrigin) {
            std::copy(m_options.origin, m_options.origin + 3, m_origin);
            return;
        }
        // Nothing to centre on, so the origin stays at zero.
        if (input.empty())
            return;
        float lo[3], hi[3];
        for (int a = 0; a < 3; ++a)
            lo[a] = hi[a] = input[0].v[0][a];
        for (const CollisionTriangle& t : input)
            for (int i = 0; i < 3; ++i)
                for (int a = 0; a < 3; ++a) {
                    lo[a] = std::min(lo[a], t.v[i][a]);
                    hi[a] = std::max(hi[a], t.v[i][a]);
                }
        // Halving before adding keeps the sum finite for bounds near the float limit. These bounds
        // also take in triangles that Keep later drops.
        for (int a = 0; a < 3; ++a)
            m_origin[a] = lo[a] * 0.5f + hi[a] * 0.5f;
    }

    void Keep(const CollisionTriangle& source)
    {
        Tri t{};
        for (int i = 0; i < 3; ++i)
            for (int a = 0; a < 3; ++a) {
                if (!std::isfinite(source.v[i][a]))
                    throw std::invalid_argument("collision mesh: a vertex is not finite");
                // The normal and distance below are worked out from this rounded value, so they
                // match the coordinates that are written out.
                t.v[i][a] = source.v[i][a] - m_origin[a];
            }
        const Vec cross = Cross(At(t, 1) - At(t, 0), At(t, 2) - At(t, 0));
        const double length = std::sqrt(Dot(cross, cross));
        const double longest =
            std::max({Dot(At(t, 1) - At(t, 0), At(t, 1) - At(t, 0)), Dot(At(t, 2) - At(t, 1), At(t, 2) - At(t, 1)),
                      Dot(At(t, 0) - At(t, 2), At(t, 0) - At(t, 2))});
        // The cross product's length is twice the area and longest is a squared edge, so the ratio
        // does not depend on the mesh's scale: an edge of 1 with a height of 1e-10 is dropped. The
        // negated form also drops a triangle whose vertices coincide (0 > 0 is false) or whose
        // length came out as NaN.
        if (!(length > 1e-9 * longest))
            return;
        t.normal[0] = static_cast<float>(cross.x / length);
        t.normal[1] = static_cast<float>(cross.y / length);
        t.normal[2] = static_cast<float>(cross.z / length);
        // Uses the normal after rounding to float, the one that is stored, so that vertex 0 lies
        // on the stored plane as nearly as float allows.
        t.d = static_cast<float>(Dot(NormalOf(t), At(t, 0)));
        t.category = source.category;
        t.part = source.part;
        for (int a = 0; a < 3; ++a) {
            t.lo[a] = std::min({t.v[0][a], t.v[1][a], t.v[2][a]});
            t.hi[a] = std::max({t.v[0][a], t.v[1][a], t.v[2][a]});
        }
        m_tris.push_back(t);
    }

    void Measure()
    {
        // An empty mesh keeps the zero bounds and radius and the default epsilon set at the
        // members.
        if (m_tris.empty())
            return;
        for (int a = 0; a < 3; ++a) {
            m_lo[a] = m_tris[0].lo[a];
            m_hi[a] = m_tris[0].hi[a];
        }
        for (const Tri& t : m_tris)
            for (int a = 0; a < 3; ++a) {
                m_lo[a] = std::min(m_lo[a], t.lo[a]);
                m_hi[a] = std::max(m_hi[a], t.hi[a]);
            }
        double extent = 0;
        for (int a = 0; a < 3; ++a) {
            m_centre[a] = m_lo[a] * 0.5f + m_hi[a] * 0.5f;
            extent = std::max(extent, double(m_hi[a]) - m_lo[a]);
        }
        double radius = 0;
        for (const Tri& t : m_tris)
            for (int i = 0; i < 3; ++i) {
                const Vec r = At(t, i) - Vec{m_centre[0], m_centre[1], m_centre[2]};
                radius = std::max(radius, Dot(r, r));
            }
        // Rounded up so that float arithmetic on the far vertex stays inside.
        m_radius = static_cast<float>(std::sqrt(radius) * (1.0 + 1e-6) + 1e-6);
        // The tolerance grows with the mesh, as float error does: 4e-4 for an extent of 100, and
        // never below 4e-6.
        m_epsilon = 4e-6 * std::max(1.0, extent);
    }

    // The grid's root cube holds the bounds grown by the radius limit, so that every sphere whose
    // box meets the bounds has its centre inside the root; a leaf keeps every triangle that comes
    // within the radius limit of its cell.
    void BuildGrid(const std::vector<std::uint32_t>& all, int levels)
    {
        // A little more than the radius limit, to absorb rounding: a limit of 2 on a mesh 100 wide
        // gives 2.02 + 0.0016. A negative limit counts as 0 here.
        const float reach = std::max(0.0f, m_options.radiusLimit) * 1.01f + static_cast<float>(m_epsilon) * 4.0f;
        float size = 0;
        for (int a = 0; a < 3; ++a) {
            m_gridOrigin[a] = m_lo[a] - reach;
            // The cells are cubes, so the longest grown side sets the size for all three axes.
            size = std::max(size, (m_hi[a] + reach) - m_gridOrigin[a]);
        }
        m_gridSize = size > 0 ? size * 1.0001f : 1.0f;

        struct Pending {
            std::uint32_t node;
            int level;
            float origin[3];
            float size;
            std::vector<std::uint32_t> tris;
        };
        std::deque<Pending> queue;
        // The root is grid node 0. No child can ever have that number, which leaves 0 free to mark
        // an empty slot.
        m_grid.emplace_back();
        queue.push_back({0, 1, {m_gridOrigin[0], m_gridOrigin[1], m_gridOrigin[2]}, m_gridSize, all});
        while (!queue.empty()) {
            // Taken from the front, so nodes are numbered level by level and a child's number
            // exceeds its parent's.
            Pending cell = std::move(queue.front());
            queue.pop_front();
            const float childSize = cell.size / 4;
            for (int iz = 0; iz < 4; ++iz)
                for (int iy = 0; iy < 4; ++iy)
                    for (int ix = 0; ix < 4; ++ix) {
                        // The same float steps as the engine's descent.
                        const float o[3] = {cell.origin[0] + ix * childSize, cell.origin[1] + iy * childSize,
                                            cell.origin[2] + iz * childSize};
                        std::vector<std::uint32_t> inside;
                        for (std::uint32_t i : cell.tris) {
                            const Tri& t = m_tris[i];
                            bool overlaps = true;
                            // Compares bounding boxes, not the triangles themselves, so a cell may
                            // keep a triangle that merely passes near it. One triangle can enter
                            // several cells, and each of them then gets its own plane node for it.
                            for (int a = 0; a < 3; ++a)
                                overlaps = overlaps && t.hi[a] >= o[a] - reach && t.lo[a] <= o[a] + childSize + reach;
                            if (overlaps)
                                inside.push_back(i);
                        }
                        // The slot stays None and is written as 0; no node or leaf set is spent on
                        // empty space.
                        if (inside.empty())
                            continue;
                        // x runs fastest: cell (1, 2, 3) is slot 1 + 8 + 48 = 57. Emit writes the
                        // slots in this order.
                        const int slot = ix + 4 * iy + 16 * iz;
                        // With one level the root's cells are leaves already; with two, the root
                        // holds grid nodes and their cells are the leaves.
                        if (cell.level < levels) {
                            if (m_grid.size() >= kMaxGridNodes)
                                throw std::length_error("collision mesh: the grid needs more than " +
                                                        std::to_string(kMaxGridNodes) + " nodes");
                            const auto index = static_cast<std::uint32_t>(m_grid.size());
                            m_grid.emplace_back();
                            // The parent is looked up again by number because emplace_back may
                            // have moved the grid's storage.
                            m_grid[cell.node].children[slot] = {GridChild::Grid, index};
                            queue.push_back({index, cell.level + 1, {o[0], o[1], o[2]}, childSize, std::move(inside)});
                        } else {
                            m_grid[cell.node].children[slot] = {GridChild::Leaf,
                                                                static_cast<std::uint32_t>(m_leafSets.size())};
                            m_leafSets.push_back(std::move(inside));
                        }
                    }
        }
    }

    // Vertices within epsilon of the plane (such as those shared with the splitter) count as on
    // it: a triangle goes in front when no vertex lies further behind, behind when none lies further
    // in front, and both ways when it crosses. One lying in the plane (on) may go to either side,
    // since a walk that could touch it visits both: Build deals such triangles out to the smaller
    // side, so that a large flat floor makes a balanced tree rather than a chain, and none is
    // copied. A sphere or ray then misses at most contacts shallower than epsilon.
    void Classify(const Tri& splitter, const Tri& t, bool& back, bool& front, bool& on) const
    {
        const Vec n = NormalOf(splitter);
        double lo = 0, hi = 0;
        for (int i = 0; i < 3; ++i) {
            // Signed distance from the splitter's plane, positive on the side its normal points
            // to.
            const double s = Dot(n, At(t, i)) - splitter.d;
            lo = i == 0 ? s : std::min(lo, s);
            hi = i == 0 ? s : std::max(hi, s);
        }
        // When this is false, some vertex lies beyond epsilon, so at least one of front and back
        // is set and no triangle gets lost.
        on = lo >= -m_epsilon && hi <= m_epsilon;
        front = !on && hi > m_epsilon;
        back = !on && lo < -m_epsilon;
    }

    // Tries up to 16 triangles and returns the position, within tris, of the one that splits the
    // set best. The set must not be empty; Build returns before calling it in that case.
    std::size_t ChooseSplitter(const std::vector<std::uint32_t>& tris) const
    {
        const std::size_t count = tris.size();
        const std::size_t candidates = std::min<std::size_t>(count, kSplitterCandidates);
        std::size_t best = 0;
        double bestScore = 0;
        for (std::size_t c = 0; c < candidates; ++c) {
            // Spreads the candidates evenly over the set: for 100 triangles they are 0, 6, 12, 18
            // and so on up to 93. Sets of 16 or fewer try each triangle.
            const std::size_t pick = c * count / candidates;
            std::size_t backs = 0, fronts = 0, both = 0, ons = 0;
            for (std::size_t k = 0; k < count; ++k) {
                if (k == pick)
                    continue;
                bool back, front, on;
                Classify(m_tris[tris[pick]], m_tris[tris[k]], back, front, on);
                both += back && front;
                backs += back;
                fronts += front;
                ons += on;
            }
            // Triangles on the plane even out the sides.
            const double score = 4.0 * both + std::max(0.0, std::fabs(double(backs) - double(fronts)) - double(ons));
            // A tie keeps the earlier candidate, so the same input gives the same tree.
            if (c == 0 || score < bestScore) {
                best = pick;
                bestScore = score;
            }
        }
        return best;
    }

    // Numbers nodes in pre-order, the subtree behind first, so every child index exceeds its
    // parent's.
    std::uint16_t Build(const std::vector<std::uint32_t>& tris, int depth)
    {
        // 0 can stand for no child because a child's index is always greater than its parent's.
        if (tris.empty())
            return 0;
        // Build calls itself once for each level, so this also bounds the recursion.
        if (depth > kMaxPlaneDepth)
            throw std::length_error("collision mesh: the plane tree is deeper than 2048 nodes");
        if (m_nextPlane > kMaxNodeIndex)
            throw std::length_error("collision mesh: more than 65535 nodes are needed; use fewer "
                                    "triangles or grid levels");
        const std::uint32_t index = m_nextPlane++;
        const std::size_t pick = ChooseSplitter(tris);
        const std::uint32_t splitter = tris[pick];
        std::vector<std::uint32_t> sides[2], ons;
        for (std::size_t k = 0; k < tris.size(); ++k) {
            // The splitter stays in this node and goes to neither side. Both sides are therefore
            // smaller than the set, which is what ends the recursion.
            if (k == pick)
                continue;
            bool back, front, on;
            Classify(m_tris[splitter], m_tris[tris[k]], back, front, on);
            if (back)
                sides[0].push_back(tris[k]);
            if (front)
                sides[1].push_back(tris[k]);
            if (on)
                ons.push_back(tris[k]);
        }
        // The sizes are compared afresh for each triangle. Sides of 5 and 3 with four to deal out
        // become 5 and 4, 5 and 5, 5 and 6, then 6 and 6.
        for (std::uint32_t t : ons)
            sides[sides[0].size() < sides[1].size() ? 0 : 1].push_back(t);
        m_planes.resize(index - m_planeBase + 1);
        m_planes[index - m_planeBase].triangle = splitter;
        // Both results are kept in locals until the recursion is done, since the nested calls
        // resize m_planes and a reference into it would not survive. Building the side behind
        // first fixes the numbering.
        const std::uint16_t child0 = Build(sides[0], depth + 1);
        const std::uint16_t child1 = Build(sides[1], depth + 1);
        m_planes[index - m_planeBase].child[0] = child0;
        m_planes[index - m_planeBase].child[1] = child1;
        return static_cast<std::uint16_t>(index);
    }

    // Overwrites bytes in a buffer that already has its full size; the caller must keep at + 4
    // within it.
    static void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    static void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t value)
    {
        out[at] = static_cast<std::uint8_t>(value);
        out[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    static void PutFloats(std::vector<std::uint8_t>& out, std::size_t at, const float* values, int count)
    {
        for (int i = 0; i < count; ++i) {
            std::uint32_t bits;
            std::memcpy(&bits, &values[i], 4);
            Put32(out, at + 4 * i, bits);
        }
    }

    std::vector<std::uint8_t> Emit() const
    {
        // The plane base already counts the grid: 2 grid nodes and 10 planes take 32 × (8 + 10) =
        // 576 bytes, which is 256 + 320.
        const std::size_t nodeBytes =
            m_planes.empty() ? 128 * m_grid.size() : 32 * (std::size_t(m_planeBase) + m_planes.size());
        const std::size_t nodeOffset = kHeaderSize;
        const std::size_t triOffset = nodeOffset + nodeBytes;
        // Starts as zeros, so header fields not set below, and the grid fields of a mesh without a
        // grid, read as 0.
        std::vector<std::uint8_t> out(triOffset + 32 * m_tris.size(), 0);

        Put32(out, 12, static_cast<std::uint32_t>(nodeOffset));
        // 0 tells an empty mesh from one whose triangle records follow the nodes.
        Put32(out, 16, m_tris.empty() ? 0 : static_cast<std::uint32_t>(triOffset));
        Put32(out, 20, static_cast<std::uint32_t>(m_grid.size()));
        if (!m_grid.empty()) {
            PutFloats(out, 32, m_gridOrigin, 3);
            PutFloats(out, 44, &m_gridSize, 1);
        }
        PutFloats(out, 52, m_origin, 3);
        PutFloats(out, 64, &m_options.radiusLimit, 1);
        PutFloats(out, 68, m_lo, 3);
        PutFloats(out, 80, m_hi, 3);
        PutFloats(out, 92, m_centre, 3);
        PutFloats(out, 104, &m_radius, 1);

        for (std::size_t g = 0; g < m_grid.size(); ++g)
            for (int c = 0; c < 64; ++c) {
                const GridChild& child = m_grid[g].children[c];
                // Grid children are numbered in whole grid nodes, leaves in 32-byte units from the
                // plane base. The two ranges do not meet, as the base is four times the grid
                // count.
                const std::uint32_t index = child.kind == GridChild::Grid   ? child.index
                                            : child.kind == GridChild::Leaf ? m_leafRoots[child.index]
                                                                            : 0;
                Put16(out, nodeOffset + 128 * g + 2 * c, static_cast<std::uint16_t>(index));
            }
        for (std::size_t p = 0; p < m_planes.size(); ++p) {
            const std::size_t at = nodeOffset + 32 * (m_planeBase + p);
            const Tri& t = m_tris[m_planes[p].triangle];
            Put16(out, at + 0, m_planes[p].child[0]);
            Put16(out, at + 2, m_planes[p].child[1]);
            PutFloats(out, at + 4, t.normal, 3);
            PutFloats(out, at + 16, &t.d, 1);
            Put32(out, at + 20, t.category);
            Put16(out, at + 24, t.part);
            // Fits in 16 bits because the constructor refuses more than 65536 triangles.
            Put16(out, at + 26, static_cast<std::uint16_t>(m_planes[p].triangle));
            // The first vertex's x fills the last 4 of the node's 32 bytes. The other eight
            // coordinates go into the triangle record below, so a whole triangle takes both.
            PutFloats(out, at + 28, &t.v[0][0], 1);
        }
        for (std::size_t i = 0; i < m_tris.size(); ++i) {
            const Tri& t = m_tris[i];
            const float rest[8] = {t.v[0][1], t.v[0][2], t.v[1][0], t.v[1][1],
                                   t.v[1][2], t.v[2][0], t.v[2][1], t.v[2][2]};
            PutFloats(out, triOffset + 32 * i, rest, 8);
        }
        return out;
    }

    CollisionMeshOptions m_options;
    float m_origin[3] = {0, 0, 0};
    std::vector<Tri> m_tris;
    float m_lo[3] = {0, 0, 0}, m_hi[3] = {0, 0, 0}, m_centre[3] = {0, 0, 0};
    float m_radius = 0;
    // Used as it stands only for an empty mesh; Measure replaces it otherwise.
    double m_epsilon = 1e-5;

    float m_gridOrigin[3] = {0, 0, 0};
    float m_gridSize = 0;
    // Being empty is what tells Write and Emit that there is no grid.
    std::vector<GridNode> m_grid;
    std::vector<std::vector<std::uint32_t>> m_leafSets;
    std::vector<std::uint16_t> m_leafRoots;

    std::uint32_t m_planeBase = 0;
    std::uint32_t m_nextPlane = 0;
    std::vector<PlaneRecord> m_planes;
};

}  // namespace

std::vector<std::uint8_t> WriteCollisionMesh(const std::vector<CollisionTriangle>& triangles,
                                             const CollisionMeshOptions& options)
{
    // Zero is allowed and means a plain plane tree without a grid.
    if (options.gridLevels < 0)
        throw std::invalid_argument("collision mesh: the grid level count is negative");
    // A NaN or infinite limit would spoil the grid's size and cell tests. A negative one passes,
    // and Emit writes it unchanged.
    if (!std::isfinite(options.radiusLimit))
        throw std::invalid_argument("collision mesh: the radius limit is not finite");
    return Writer(triangles, options).Write();
}

}  // namespace tools
