/*
 * Builds and draws the ribbons of a beam emitter as strips of quads held in one mesh. Create sizes
 * the storage and fixes the indices, Jag picks random displacements for one ribbon's points, Shape
 * turns a record into that ribbon's vertices, and Draw hands the vertices of all ribbons to the
 * mesh and draws them in one call. Create has to come first, since the others index the arrays it
 * sizes. Displacements stay in m_offsets until the next Jag, while Shape rebuilds the vertices
 * from them each time it runs.
 */
#include "ParticleSystem/BeamEmitter/BeamRibbon.h"

#include <cmath>

#include "Gx/RenderTarget/RenderTarget.h"
#include "ParticleSystem/Rotation/qpRotation.h"
#include "Win/Hash/Random.h"
#include "Win/Thread/DataStack.h"

namespace Ostrel {

namespace {

using Vec3 = Matrix<1, 3, float>;

constexpr float kPi = 3.14159265f;

// For a unit quaternion this is the inverse rotation.
Quaternion Conjugate(const Quaternion& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}

// Splits each quad into triangles 0-1-3 and 3-1-2. This relies on the corner order Shape writes:
// near upper, far upper, far lower, near lower.
void FillIndices(std::uint32_t* indices, std::uint32_t quads)
{
    for (std::uint32_t q = 0; q < quads; ++q) {
        std::uint32_t* out = indices + 6 * q;
        out[0] = 4 * q, out[1] = 4 * q + 1, out[2] = 4 * q + 3;
        out[3] = 4 * q + 3, out[4] = 4 * q + 1, out[5] = 4 * q + 2;
    }
}

// The roll that turns the ribbon's width across the line of sight.
Quaternion CameraFacingRoll(const Quaternion& emitterRotation, const Quaternion& orientation)
{
    Vec3 c = -Gx::GetViewXfm().t;
    if (LengthSquared(c) >= 0.001f)
        c = Normalize(c);
    const Quaternion q = Conjugate(QuaternionMultiply(emitterRotation, orientation));
    // In the beam's own frame the beam lies along x, so only y and z matter to the roll.
    const Vec3 local = VectorTimesMatrix3x3(c, QuaternionToMatrix(q));
    float a = -local.z, b = local.y;
    if (a * a + b * b >= 0.001f) {
        const float length = std::sqrt(a * a + b * b);
        a /= length, b /= length;
    }
    // The angle is linear in b rather than an arcsine. The half turn for positive a keeps the two
    // branches joined: as b nears 1 they near -90 and 270 degrees, the same roll.
    const float sign = a <= 0 ? 1.0f : -1.0f;
    const float base = a <= 0 ? 0.0f : kPi;
    // The roll angle about the beam; a quaternion holds half of it.
    const float angle = -b * (kPi / 2) * sign + base;
    return {std::sin(angle / 2), 0, 0, std::cos(angle / 2)};
}

}  // namespace

void BeamRibbon::Create(std::uint32_t points, std::uint32_t beams)
{
    m_points = points;
    m_beams = beams;
    // Four points and two beams give 6 quads, so 8 offsets, 24 vertices and 36 indices.
    const std::uint32_t quads = (points - 1) * beams;
    m_offsets.assign(std::size_t{points} * beams, Vec3{0, 0, 0});
    m_vertices.assign(std::size_t{quads} * 4, TriMesh::Vertex{0, 0, 0, 0, 0, 1, 1, 1, 1});
    const std::size_t bytes = std::size_t{quads} * 6 * sizeof(std::uint32_t);
    // Long beams' indices outgrow the scratch stack.
    if (bytes <= DataStack::FreeBytes(alignof(std::uint32_t)) && DataStack::FreePushes() > 0) {
        const DataStack::Allocation scratch(bytes, alignof(std::uint32_t));
        auto* indices = static_cast<std::uint32_t*>(scratch.Get());
        FillIndices(indices, quads);
        m_mesh = TriMesh::Create(quads * 4, nullptr, quads * 2, indices);
    } else {
        std::vector<std::uint32_t> indices(std::size_t{quads} * 6);
        FillIndices(indices.data(), quads);
        m_mesh = TriMesh::Create(quads * 4, nullptr, quads * 2, indices.data());
    }
}

// Midpoint displacement: moves the middle point off the line between the two ends, then recurses
// into the left half and loops on for the right. The end points are read but never written, so
// they must be set beforehand.
void BeamRibbon::Displace(Vec3* p, int first, int last, float sideways, float depth)
{
    while (true) {
        const int m = static_cast<int>(static_cast<float>(first) + static_cast<float>(last - first) * 0.5f);
        // Neighbouring points have no index between them, which ends the recursion.
        if (m <= first || m >= last)
            return;
        const Vec3 v = p[last] - p[first];
        Vec3 u{v.x, v.y, 0};
        // A beam without length has no sideways direction.
        if (LengthSquared(u) > 0)
            NormalizeWithLength(u, u);
        const float j = RandomRange(-sideways, sideways);
        // The point goes to the geometric middle even if its index is not halfway. For indices 0
        // to 3 the middle index is 1, yet it lands at 1.5 steps, so it also shifts along the beam.
        p[m].x = p[first].x + v.x / 2 - u.y * j;
        p[m].y = p[first].y + v.y / 2 + u.x * j;
        p[m].z = p[first].z + v.z / 2 + RandomRange(-depth, depth);
        sideways /= 2, depth /= 2;
        Displace(p, first, m, sideways, depth);
        first = m;
    }
}

void BeamRibbon::Jag(std::uint32_t beam, const BeamRecord& record, float sideways, float depth)
{
    const int n = static_cast<int>(m_points) - 1;
    // The length and fraction are those already in the record; the emitter jags before it shapes,
    // so they date from the previous update.
    const Vec3 step{record.lengthFraction * record.length / static_cast<float>(n), 0, 0};
    Vec3* p = &m_offsets[std::size_t{beam} * m_points];
    for (int k = 0; k <= n; ++k)
        p[k] = step * static_cast<float>(k);
    Displace(p, 0, n, sideways, depth);
    // Only the difference from the straight line is kept, so Shape can lay old displacements over
    // a beam whose length has changed since.
    for (int k = 0; k <= n; ++k)
        p[k] -= step * static_cast<float>(k);
}

void BeamRibbon::Shape(std::uint32_t beam, BeamRecord& record, std::int32_t facing, const Quaternion& emitterRotation,
                       const BeamTexturing* texturing, float beamTime)
{
    Vec3 d = record.end - record.start;
    record.length = Length(d);
    if (LengthSquared(d) >= 0.001f)
        d = Normalize(d);
    ShortestArcQuaternion(record.orientation, {1, 0, 0}, d);
    if (facing == kBeamWidthFacesCamera || facing == kBeamAllFacesCamera)
        record.roll = CameraFacingRoll(emitterRotation, record.orientation);

    const std::uint32_t n = m_points - 1;
    const Vec3 step{record.lengthFraction * record.length / static_cast<float>(n), 0, 0};
    const Matrix<3, 3, float> roll = QuaternionToMatrix(record.roll);
    Matrix<3, 3, float> jag;
    // Unless everything faces the camera, the displacements stay unrolled and only the width
    // turns.
    jag.Identity();
    if (facing == kBeamAllFacesCamera)
        jag = roll;
    const Vec3 h = VectorTimesMatrix3x3(Vec3{0, record.width / 2, 0}, roll);
    const Matrix<3, 3, float> orientation = QuaternionToMatrix(record.orientation);
    const float colour[4] = {record.colour[0] / 255.0f, record.colour[1] / 255.0f, record.colour[2] / 255.0f,
                             record.colour[3] / 255.0f};

    float textureWidth = 0, textureHeight = 0;
    const bool textured = texturing != nullptr && texturing->texture != nullptr;
    if (textured) {
        textureWidth = texturing->width != 0 ? texturing->width : static_cast<float>(texturing->texture->GetWidth());
        textureHeight =
            texturing->height != 0 ? texturing->height : static_cast<float>(texturing->texture->GetHeight());
    }
    const auto vertex = [&](std::uint32_t k, bool upper) {
        const Vec3 jagged = VectorTimesMatrix3x3(Offset(beam, k), jag);
        const Vec3 centre = step * static_cast<float>(k) + jagged;
        const Vec3 local = upper ? centre + h : centre - h;
        const Vec3 position = record.start + VectorTimesMatrix3x3(local, orientation);
        TriMesh::Vertex out{position.x, position.y, position.z, 0, 0, colour[0], colour[1], colour[2], colour[3]};
        if (textured) {
            const float x = static_cast<float>(k) * step.x + jagged.x;
            const float y = upper ? record.width / 2 : -record.width / 2;
            // A repeat count spreads over the covered length, so 3 makes u run from 0 to 3;
            // without one, a texture width of beam distance is one repeat.
            float u = texturing->uRepeat != 0 ? texturing->uRepeat * x / (record.length * record.lengthFraction)
                                              : x / textureWidth;
            u -= texturing->uScroll * beamTime;
            const float v = texturing->vRepeat != 0 ? texturing->vRepeat * y / record.width : y / textureHeight;
            out.u = u;
            // With a vRepeat of 1 and no scroll, v is 1 on the upper edge and 2 on the lower, one
            // full texture.
            out.v = 1 - (v - texturing->vScroll * beamTime) + 0.5f;
        }
        return out;
    };
    TriMesh::Vertex* out = &m_vertices[std::size_t{beam} * n * 4];
    for (std::uint32_t s = 1; s <= n; ++s, out += 4) {
        out[0] = vertex(s - 1, true);
        out[1] = vertex(s, true);
        out[2] = vertex(s, false);
        out[3] = vertex(s - 1, false);
    }
}

void BeamRibbon::Draw(const Xfm<3, float>& transform, const BeamTexturing& texturing)
{
    const std::uint32_t quads = (m_points - 1) * m_beams;
    m_mesh->SetVertices(0, quads * 4, m_vertices.data());
    m_mesh->Draw(transform, texturing.texture, 0xFFFFFF, 255, 0, quads * 2,
                 texturing.additive ? std::uint32_t{TriMesh::kAdditive} : 0u);
}

}  // namespace Ostrel
