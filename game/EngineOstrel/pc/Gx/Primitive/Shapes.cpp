/*
 * Generates box and sphere geometry into arrays that the caller provides, with a fixed light baked
 * into the vertex colours. Both generators take a vertex from Shade for its colour and then fill
 * in position and texture coordinates. SphereCounts gives the array sizes MakeSphere needs, so the
 * two have to change together. Triangles of both shapes wind the same way, clockwise seen from
 * outside in a right-handed system.
 */
#include <cmath>
#include <numbers>

#include "Gx/Primitive/GfxPrimitives.h"

namespace Ostrel::GfxPrimitives {

// Expects a unit normal, which keeps the shade between 0.5 and 1. The box's +y face gets 0.577 x
// 0.5 + 0.5 = 0.789, and its -y face, turned away from the light, gets 0.5. Position and texture
// coordinates are left 0 for the caller to set.
TriMesh::Vertex Shade(const Matrix<1, 3, float>& n)
{
    static const float inverseRoot3 = 1.0f / std::sqrt(3.0f);
    const float lit = (-n.x + n.y + n.z) * inverseRoot3;
    const float s = (lit > 0.0f ? lit : 0.0f) * 0.5f + 0.5f;
    return {0, 0, 0, 0, 0, s, s, s, 1.0f};
}

// Each face has its own four vertices, because corners shared between faces would need different
// normals, shades and texture coordinates.
void MakeBox(const Matrix<1, 3, float>& size, TriMesh::Vertex* vertices, Matrix<1, 3, float>* normals,
             std::uint32_t* indices)
{
    const float hx = size.x / 2, hy = size.y / 2, hz = size.z / 2;
    struct Face {
        Matrix<1, 3, float> normal;
        Matrix<1, 3, float> corners[4];
    };
    const Face faces[6] = {
        {{-1, 0, 0}, {{-hx, -hy, -hz}, {-hx, hy, -hz}, {-hx, hy, hz}, {-hx, -hy, hz}}},
        {{1, 0, 0}, {{hx, -hy, hz}, {hx, hy, hz}, {hx, hy, -hz}, {hx, -hy, -hz}}},
        {{0, -1, 0}, {{hx, -hy, hz}, {hx, -hy, -hz}, {-hx, -hy, -hz}, {-hx, -hy, hz}}},
        {{0, 1, 0}, {{-hx, hy, hz}, {-hx, hy, -hz}, {hx, hy, -hz}, {hx, hy, hz}}},
        {{0, 0, -1}, {{hx, -hy, -hz}, {hx, hy, -hz}, {-hx, hy, -hz}, {-hx, -hy, -hz}}},
        {{0, 0, 1}, {{-hx, -hy, hz}, {-hx, hy, hz}, {hx, hy, hz}, {hx, -hy, hz}}},
    };
    const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (std::uint32_t f = 0; f < 6; ++f) {
        const TriMesh::Vertex shade = Shade(faces[f].normal);
        for (std::uint32_t c = 0; c < 4; ++c) {
            TriMesh::Vertex& v = vertices[f * 4 + c];
            v = shade;
            v.x = faces[f].corners[c].x;
            v.y = faces[f].corners[c].y;
            v.z = faces[f].corners[c].z;
            v.u = uv[c][0];
            v.v = uv[c][1];
            normals[f * 4 + c] = faces[f].normal;
        }
        // Two triangles share the diagonal from corner 0 to corner 2. Face 2 gives 8, 9, 10 and 8,
        // 10, 11.
        const std::uint32_t triangles[6] = {4 * f, 4 * f + 1, 4 * f + 2, 4 * f, 4 * f + 2, 4 * f + 3};
        for (std::uint32_t i = 0; i < 6; ++i)
            indices[f * 6 + i] = triangles[i];
    }
}

void SphereCounts(unsigned segments, unsigned rings, std::uint32_t& vertexCount, std::uint32_t& indexCount)
{
    vertexCount = (segments + 1) * (rings + 1);
    indexCount = segments * rings * 6;
}

// Writes vertices column by column, each running from the +y pole down to the -y pole, so vertex
// (s, r) is at s * (rings + 1) + r. The indices below depend on that order.
void MakeSphere(unsigned segments, unsigned rings, TriMesh::Vertex* vertices, std::uint32_t* indices)
{
    const float pi = std::numbers::pi_v<float>;
    std::uint32_t k = 0;
    for (unsigned s = 0; s <= segments; ++s) {
        // The last column repeats the first exactly, so the seam closes.
        const float phi = s == segments ? 0.0f : float(s) * 2.0f * pi / float(segments);
        // The closing column sits on the first one but carries u = 1 instead of 0; sharing
        // vertices would run the texture backwards across the last segment.
        const float u = s == segments ? 1.0f : float(s) / float(segments);
        for (unsigned r = 0; r <= rings; ++r) {
            Matrix<1, 3, float> p;
            float v;
            // Sets the lower pole exactly, since the sine of a float pi isn't quite 0 and the
            // columns would end at slightly different points.
            if (r == rings) {
                p = {0.0f, -1.0f, 0.0f};
                v = 0.0f;
            } else {
                const float theta = float(r) * pi / float(rings);
                p = {std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
                v = 1.0f - float(r) / float(rings);
            }
            TriMesh::Vertex& vertex = vertices[k++];
            vertex = Shade(p);
            vertex.x = p.x;
            vertex.y = p.y;
            vertex.z = p.z;
            vertex.u = u;
            vertex.v = v;
        }
    }
    std::uint32_t* out = indices;
    for (unsigned s = 0; s < segments; ++s)
        for (unsigned r = 0; r < rings; ++r) {
            const std::uint32_t a = s * (rings + 1) + r;
            const std::uint32_t b = (s + 1) * (rings + 1) + r;
            // With 32 rings a column holds 33 vertices, so s = 1, r = 0 gives 33, 66, 67 and 33,
            // 67, 34. At each pole one of the two triangles has no area, but it is kept so that
            // the count matches SphereCounts.
            const std::uint32_t six[6] = {a, b, b + 1, a, b + 1, a + 1};
            for (const std::uint32_t index : six)
                *out++ = index;
        }
}

}  // namespace Ostrel::GfxPrimitives
