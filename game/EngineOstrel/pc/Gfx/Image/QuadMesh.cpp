/*
 * Converts a checked quad-mesh record into drawable vertices and plays them back through basic
 * drawing in two stages. Create does the conversion once, mapping texture coordinates into the
 * atlas pages and noting whether all batches share one view. Draw only records commands that carry
 * a mesh pointer and a quad range. Fill later reads the vertices through that pointer, transforms
 * them and writes triangles, so the mesh has to stay alive and unchanged until the display list
 * has executed.
 */
#include "Gfx/Image/QuadMesh.h"

#include <algorithm>
#include <cstring>

#include "Gx/BasicDraw/BasicDraw.h"
#include "Gx/DisplayList/DisplayList.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Win/Os/Memory.h"

namespace Ostrel {

namespace {

// One allocation of the basic drawer takes at most this many quads.
constexpr std::uint32_t kChunkQuads = std::min(BasicDraw::kMaxVertices / 4, BasicDraw::kMaxIndices / 6);

// Writes out one command recorded by Draw. The range is cut into chunks because one allocation has
// a quad limit: with a limit of 100, a range of 250 goes out as 100, 100 and 50. An empty range
// allocates nothing.
void Fill(const void* extra, const BasicDraw::InstanceBlock& block, BasicDraw::ThreadState& state)
{
    QuadMesh::CommandRange data;
    // The payload comes as raw bytes, so it is copied into a real object instead of being read
    // through a cast that would assume its alignment.
    std::memcpy(&data, extra, sizeof data);
    const QuadMesh::Vertex* quads = data.mesh->GetVertices().data() + std::size_t(data.firstQuad) * 4;
    for (std::uint32_t done = 0; done < data.quadCount; done += kChunkQuads) {
        const std::uint32_t count = std::min(kChunkQuads, data.quadCount - done);
        const BasicDraw::Geometry out = BasicDraw::AllocateGeometry(state, count * 4, count * 6);
        for (std::uint32_t i = 0; i < count * 4; ++i) {
            const QuadMesh::Vertex& in = quads[std::size_t(done) * 4 + i];
            const Matrix<1, 3, float> p = TransformPoint({in.x, in.y, 0.0f}, block.transform);
            out.vertices[i] = {p.x, p.y, p.z, in.u, in.v, block.colour};
        }
        for (std::uint32_t quad = 0; quad < count; ++quad) {
            // Indices count from the chunk's own base vertex. With base vertex 0, quad 2 starts at
            // 8 and gives the triangles 8, 9, 10 and 8, 10, 11.
            const auto base = static_cast<std::uint16_t>(out.baseVertex + quad * 4);
            const std::uint16_t indices[6] = {base, std::uint16_t(base + 1), std::uint16_t(base + 2),
                                              base, std::uint16_t(base + 2), std::uint16_t(base + 3)};
            std::memcpy(out.indices + std::size_t(quad) * 6, indices, sizeof indices);
        }
    }
}

}  // namespace

QuadMesh::QuadMesh() : CountedHeader(&QuadMesh::Destroy, this) {}

Reference<QuadMesh> QuadMesh::Create(const PictureBytes& file, const QuadMeshRecord& record,
                                     const Reference<Atlas>& atlas)
{
    auto mesh = Reference<QuadMesh>::Adopt(new (AllocTag{"Mesh"}) QuadMesh);
    mesh->m_atlas = atlas;
    mesh->m_width = record.width;
    mesh->m_height = record.height;
    mesh->m_quadCount = record.quadCount;
    mesh->m_batches.reserve(record.batchCount);
    for (std::uint32_t batch = 0; batch < record.batchCount; ++batch) {
        const TextureShard& shard = *atlas->GetShard(record.BatchPiece(file, batch));
        const std::uint32_t first = record.BatchFirstQuad(file, batch);
        // The table has one entry more than there are batches, so batch + 1 is valid for the last
        // one too. Starts are counted anew from the vertices stored so far: first quads 2, 5, 9
        // become a batch at 0 with 3 quads and one at 3 with 4.
        const std::uint32_t count = record.BatchFirstQuad(file, batch + 1) - first;
        const auto start = static_cast<std::uint32_t>(mesh->m_vertices.size() / 4);
        mesh->m_batches.push_back({shard.GetShaderResourceView(), start, count});
        // Batch 0 is already stored and compares with itself, so a mesh of one batch keeps the
        // flag true.
        if (shard.PeekShaderResourceView() != mesh->m_batches[0].view.Get())
            mesh->m_singleBatch = false;
        for (std::uint64_t at = record.vertices + std::uint64_t(first) * 4 * record.VertexSize(),
                           end = at + std::uint64_t(count) * 4 * record.VertexSize();
             at < end; at += record.VertexSize()) {
            // The texture coordinates follow the position, which takes 8 bytes as floats and 4 as
            // 16-bit integers.
            const std::uint64_t uv = at + (record.floatPositions ? 8 : 4);
            Vertex vertex;
            vertex.x = record.floatPositions ? file.F32(at) : float(file.U16(at));
            vertex.y = record.floatPositions ? file.F32(at + 4) : float(file.U16(at + 2));
            vertex.u = shard.MapU(float(file.U16(uv)) / 65535.0f);
            vertex.v = shard.MapV(float(file.U16(uv + 2)) / 65535.0f);
            mesh->m_vertices.push_back(vertex);
        }
    }
    return mesh;
}

Xfm<3, float> QuadMesh::Placement(const Matrix<3, 2, float>& transform, float originX, float originY,
                                  std::uint32_t flags)
{
    const float sx = (flags & kMirrorX) ? -1.0f : 1.0f;
    const float sy = (flags & kMirrorY) ? -1.0f : 1.0f;
    // With mirroring in x, origin 10 and an unscaled transform at P.x = 100, dx is 10: picture x =
    // 10 lands at -10 + 10 + 100 = 100, and x = 0 at 110.
    const float dx = -originX * sx;
    const float dy = -originY * sy;
    const auto& X = transform.m[0];
    const auto& Y = transform.m[1];
    const auto& P = transform.m[2];
    Xfm<3, float> xfm;
    xfm.basis.m[0][0] = sx * X[0];
    xfm.basis.m[0][1] = sx * X[1];
    xfm.basis.m[0][2] = 0.0f;
    xfm.basis.m[1][0] = sy * Y[0];
    xfm.basis.m[1][1] = sy * Y[1];
    xfm.basis.m[1][2] = 0.0f;
    xfm.basis.m[2][0] = 0.0f;
    xfm.basis.m[2][1] = 0.0f;
    xfm.basis.m[2][2] = 1.0f;
    xfm.t = {X[0] * dx + Y[0] * dy + P[0], X[1] * dx + Y[1] * dy + P[1], 0.0f};
    return xfm;
}

void QuadMesh::Draw(const Xfm<3, float>& xfm, bool animFrame, std::uint32_t colour, std::uint32_t alpha,
                    std::uint32_t flags)
{
    // Clamped because alpha is shifted into the top byte below: 256 would lose its only set bit
    // there and come out as 0.
    alpha = std::min(alpha, 255u);
    if (m_batches.empty() || alpha == 0)
        return;
    BasicDraw::Key key;
    key.topology = BasicDraw::kTriangleList;
    key.blend = (flags & kAdditive) ? BasicDraw::kBlendAdditive : BasicDraw::kBlendAlpha;
    key.depth = animFrame ? BasicDraw::kDepthTest : BasicDraw::kDepthOff;
    BasicDraw::InstanceBlock block;
    block.transform = xfm;
    block.textureSlice = 0;
    // Swaps red and blue and ignores the top byte of the colour: 0x112233 with alpha 128 becomes
    // 0x80332211.
    block.colour = alpha << 24 | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);

    Gx::DisplayList& list = Gx::GetDisplayList();
    const auto record = [&](const Batch& batch, std::uint32_t quadCount) {
        key.view = (flags & kUntextured) ? nullptr : batch.view.Get();
        const CommandRange data = {this, batch.firstQuad, quadCount};
        std::memcpy(BasicDraw::AddCommand(key, block, Fill, sizeof data), &data, sizeof data);
    };
    // Batch 0 starts at quad 0 and the vertices lie in batch order, so one command can cover them
    // all. The early return for an empty batch list keeps this index valid.
    if (m_singleBatch) {
        record(m_batches[0], static_cast<std::uint32_t>(m_vertices.size() / 4));
    } else {
        for (const Batch& batch : m_batches)
            record(batch, batch.quadCount);
    }
    // The commands hold only a plain pointer to the mesh; this reference keeps it valid for Fill.
    list.HoldReference(this);
}

void QuadMesh::Destroy(void* mesh)
{
    delete static_cast<QuadMesh*>(mesh);
}

}  // namespace Ostrel
