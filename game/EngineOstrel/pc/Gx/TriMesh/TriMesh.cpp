/*
 * Builds indexed triangle meshes in one of two forms and records their draws. Make packs dynamic
 * and small static meshes into ordinary memory and uploads larger static ones to a vertex and an
 * index buffer. Record chooses blend and depth state, then queues either a command whose Fill
 * callback transforms the vertices on the CPU, or an instanced draw from the GPU buffers. The mesh
 * is read after Record has returned, so the display list is given references to it and its
 * texture. Meshes share one input layout through a counted holder, acquired in Make and released
 * in the destructor.
 */
#include "Gx/TriMesh/TriMesh.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "Gx/BasicDraw/BasicDraw.h"
#include "Gx/Context/GlobalContext.h"
#include "Gx/Device/D3d.h"
#include "Gx/DisplayList/DisplayList.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Gx/Texture/Texture.h"
#include "Ostrel/core/SingletonHolder.h"
#include "Win/Os/Exception.h"
#include "Win/Thread/DataStack.h"

namespace Ostrel {

// The input layout of meshes in GPU buffers, shared by every mesh; each holds a user of it.
class TriMeshLayout {
public:
    TriMeshLayout() : context(Gx::GlobalContext::MakeRefDefault())
    {
        // The appended offsets come out as 0, 12 and 20 with 36 bytes in all, which must match the
        // nine floats of GpuVertex in order and size.
        static const D3D11_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA,
             0},
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA,
             0},
        };
        layout = BasicDraw::CreateInstancedInputLayout(context->GetDevice().Get(), elements, 3);
    }

    std::shared_ptr<Gx::GlobalContext> context;
    ComPtr<ID3D11InputLayout> layout;
};

namespace {

constinit SingletonHolder<TriMeshLayout> s_layout;

// What a memory-form draw command carries after its instance block.
struct FillData {
    const TriMesh* mesh;
    std::uint32_t firstIndex;
    std::uint32_t indexCount;
};

BasicDraw::Vertex Pack(const TriMesh::Vertex& v)
{
    // The v coordinate is flipped, so 0.25 is stored as 0.75; the GPU path in Make does the same,
    // and the two have to agree.
    return {v.x, v.y, v.z, v.u, 1.0f - v.v, BasicDraw::PackColour(v.r, v.g, v.b, v.a)};
}

// Multiplies two packed colours channel by channel, 255 standing for one and fractions dropped:
// 128 by 128 gives 16384 / 255 = 64. The white shortcut only saves work, as the loop would return
// the same colour.
std::uint32_t Tint(std::uint32_t colour, std::uint32_t tint)
{
    if (tint == 0xFFFFFFFFu)
        return colour;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= (((colour >> shift) & 0xFF) * ((tint >> shift) & 0xFF) / 255) << shift;
    return out;
}

BasicDraw::Vertex Transformed(const BasicDraw::Vertex& v, const BasicDraw::InstanceBlock& block)
{
    const Matrix<1, 3, float> p = TransformPoint({v.x, v.y, v.z}, block.transform);
    return {p.x, p.y, p.z, v.u, v.v, Tint(v.colour, block.colour)};
}

// Writes one recorded draw into basic drawing's geometry, with the instance's transform and colour
// already applied to the vertices. It reads the mesh's current vertices, so a SetVertices made
// after the draw was recorded but before this runs shows up here.
void Fill(const void* extra, const BasicDraw::InstanceBlock& block, BasicDraw::ThreadState& state)
{
    FillData data;
    // Copied out rather than cast, so nothing depends on how the command's extra bytes are
    // aligned.
    std::memcpy(&data, extra, sizeof data);
    const auto* vertices = static_cast<const BasicDraw::Vertex*>(data.mesh->GetPackedVertices());
    const std::uint16_t* indices = data.mesh->GetIndices() + data.firstIndex;
    const std::uint32_t vertexCount = data.mesh->GetVertexCount();
    if (vertexCount <= BasicDraw::kMaxVertices && data.indexCount <= BasicDraw::kMaxIndices) {
        const BasicDraw::Geometry out = BasicDraw::AllocateGeometry(state, vertexCount, data.indexCount);
        // The whole vertex array is copied even for a few triangles, because their indices may
        // point at any vertex of the mesh.
        for (std::uint32_t i = 0; i < vertexCount; ++i)
            out.vertices[i] = Transformed(vertices[i], block);
        // Indices are relative to the mesh and must be moved to where its copy begins: index 5
        // with a baseVertex of 100 becomes 105.
        for (std::uint32_t i = 0; i < data.indexCount; ++i)
            out.indices[i] = static_cast<std::uint16_t>(indices[i] + out.baseVertex);
        return;
    }
    // Too large for one allocation: the triangles go out in chunks, each with its own copy of
    // the vertices it uses.
    constexpr std::uint32_t kChunkIndices = BasicDraw::kMaxVertices / 3 * 3;
    // The chunk size is rounded down to a multiple of three so that no triangle is split between
    // allocations; a limit of 1000 vertices would give chunks of 999.
    for (std::uint32_t done = 0; done < data.indexCount; done += kChunkIndices) {
        const std::uint32_t count = std::min(kChunkIndices, data.indexCount - done);
        const BasicDraw::Geometry out = BasicDraw::AllocateGeometry(state, count, count);
        for (std::uint32_t i = 0; i < count; ++i) {
            // Here each index gets a vertex of its own, so shared vertices are duplicated and the
            // output indices simply count up from baseVertex.
            out.vertices[i] = Transformed(vertices[indices[done + i]], block);
            out.indices[i] = static_cast<std::uint16_t>(out.baseVertex + i);
        }
    }
}

// The vertex as it lies in the GPU buffer; its size is also the stride given to
// AddInstancedCommand.
struct GpuVertex {
    float x, y, z, u, v, r, g, b, a;
};

}  // namespace

TriMesh::VertexArray::VertexArray(std::uint32_t count)
    : m_vertices(static_cast<Vertex*>(DataStack::Push(std::size_t(count) * sizeof(Vertex), 4)))
{
    for (std::uint32_t i = 0; i < count; ++i)
        m_vertices[i] = Vertex{0, 0, 0, 0, 0, 1, 1, 1, 1};
}

TriMesh::VertexArray::~VertexArray()
{
    DataStack::Pop(m_vertices);
}

// The counted base gets a static function and this pointer, since the destructor is private and
// Destroy can reach it.
TriMesh::TriMesh() : CountedHeader(&TriMesh::Destroy, this) {}

TriMesh::~TriMesh()
{
    Free(m_vertices);
    Free(m_indices);
    // The buffers go before the layout record, which may hold the last reference to the device.
    m_inputLayout.Reset();
    for (BufferPair& pair : m_pairs) {
        pair.vertices.Reset();
        pair.indices.Reset();
    }
    // Null when the mesh is destroyed because acquiring the layout threw in Make; there is then no
    // user to give back.
    if (m_layout != nullptr)
        s_layout.Release();
}

void TriMesh::Destroy(void* mesh)
{
    delete static_cast<TriMesh*>(mesh);
}

Reference<TriMesh> TriMesh::Create(std::uint32_t vertexCount, const Vertex* vertices, std::uint32_t triangleCount,
                                   const std::uint32_t* indices)
{
    return Make(true, vertexCount, vertices, triangleCount, indices);
}

Reference<TriMesh> TriMesh::CreateStatic(std::uint32_t vertexCount, const Vertex* vertices, std::uint32_t triangleCount,
                                         const std::uint32_t* indices)
{
    if (vertices == nullptr)
        Throw("TriMesh::CreateStatic() needs vertices");
    return Make(false, vertexCount, vertices, triangleCount, indices);
}

Reference<TriMesh> TriMesh::Make(bool dynamic, std::uint32_t vertexCount, const Vertex* vertices,
                                 std::uint32_t triangleCount, const std::uint32_t* indices)
{
    // Computed in 64 bits so that a huge triangle count cannot slip past the limit: 0x55555556
    // triangles would wrap to 2 indices in 32 bits. The limit lets through at most 21845
    // triangles.
    const unsigned long long indexCount = 3ull * triangleCount;
    if (vertexCount > kMaxVertices || indexCount > kMaxIndices) {
        ThrowFormat("Attempt to create TriMesh with %u verts and %Lu indices.  Only 65536 of each are allowed",
                    vertexCount, indexCount);
    }
    // Owned by a reference from the start, so an exception further down frees the half-built mesh.
    auto mesh = Reference<TriMesh>::Adopt(new (AllocTag{"TriMesh"}) TriMesh);
    mesh->m_vertexCount = vertexCount;
    mesh->m_indexCount = static_cast<std::uint32_t>(indexCount);
    mesh->m_triangleCount = triangleCount;
    mesh->m_dynamic = dynamic;
    mesh->m_layout = s_layout.Acquire();

    // A dynamic mesh counts as translucent because its vertices can change at any time; a static
    // one is scanned once, and a single vertex with alpha below 1 is enough.
    mesh->m_translucent = dynamic;
    if (!dynamic)
        mesh->m_translucent = std::any_of(vertices, vertices + vertexCount, [](const Vertex& v) { return v.a < 1.0f; });

    // An empty mesh uses 0 here, as 0 - 1 would wrap. With 4 vertices, index 0x10002 becomes 2 and
    // index 9 becomes 3.
    const std::uint32_t last = vertexCount == 0 ? 0 : vertexCount - 1;
    const auto indexAt = [&](std::uint32_t i) -> std::uint16_t {
        const std::uint32_t index = indices != nullptr ? indices[i] & 0xFFFF : i;
        return static_cast<std::uint16_t>(std::min(index, last));
    };
    // Reaching the threshold by either count is enough. The GPU path below reads vertices without
    // a null check, relying on CreateStatic having refused null.
    const bool gpu = !dynamic && (vertexCount >= kGpuThreshold || triangleCount >= kGpuThreshold);
    if (!gpu) {
        auto* packed =
            static_cast<BasicDraw::Vertex*>(OSTREL_ALLOC(std::size_t(vertexCount) * sizeof(BasicDraw::Vertex)));
        mesh->m_vertices = packed;
        mesh->m_indices = static_cast<std::uint16_t*>(OSTREL_ALLOC(indexCount * sizeof(std::uint16_t)));
        for (std::uint32_t i = 0; i < vertexCount; ++i)
            packed[i] = Pack(vertices != nullptr ? vertices[i] : Vertex{0, 0, 0, 0, 0, 1, 1, 1, 1});
        for (std::uint32_t i = 0; i < indexCount; ++i)
            mesh->m_indices[i] = indexAt(i);
        return mesh;
    }
    std::vector<GpuVertex> gpuVertices(vertexCount);
    for (std::uint32_t i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        // Colours stay floats here and are not packed to bytes as in the memory form.
        gpuVertices[i] = {v.x, v.y, v.z, v.u, 1.0f - v.v, v.r, v.g, v.b, v.a};
    }
    std::vector<std::uint16_t> gpuIndices(indexCount);
    for (std::uint32_t i = 0; i < indexCount; ++i)
        gpuIndices[i] = indexAt(i);
    ID3D11Device* device = mesh->m_layout->context->GetDevice().Get();
    mesh->m_pairs[0].vertices =
        D3d::CreateVertexBuffer(device, gpuVertices.data(), static_cast<UINT>(vertexCount * sizeof(GpuVertex)));
    mesh->m_pairs[0].indices =
        D3d::CreateIndexBuffer(device, gpuIndices.data(), static_cast<UINT>(indexCount * sizeof(std::uint16_t)));
    // A nonzero pair count sends Record down the instanced path, while m_vertices stays null and
    // makes SetVertices refuse the mesh.
    mesh->m_pairCount = 1;
    mesh->m_inputLayout = mesh->m_layout->layout;
    return mesh;
}

void TriMesh::SetVertices(std::uint32_t first, std::uint32_t count, const Vertex* vertices)
{
    if (m_vertices == nullptr && m_vertexCount != 0)
        Throw("TriMesh::SetVertices() - the mesh keeps its vertices only in GPU buffers");
    // first is clamped before count so that the subtraction cannot wrap. In a mesh of 100, first
    // 90 and count 20 write 10 vertices; first 120 writes none.
    first = std::min(first, m_vertexCount);
    count = std::min(count, m_vertexCount - first);
    auto* packed = static_cast<BasicDraw::Vertex*>(m_vertices);
    for (std::uint32_t i = 0; i < count; ++i)
        packed[first + i] = Pack(vertices[i]);
}

void TriMesh::Draw(const Xfm<3, float>& transform, Texture* texture, std::uint32_t colour, std::uint32_t alpha,
                   std::uint32_t firstTriangle, std::uint32_t triangleCount, std::uint32_t flags)
{
    Record(transform, true, texture, colour, alpha, firstTriangle, triangleCount, flags);
}

void TriMesh::Draw2D(const Xfm<2, float>& transform, Texture* texture, std::uint32_t colour, std::uint32_t alpha,
                     std::uint32_t firstTriangle, std::uint32_t triangleCount, std::uint32_t flags)
{
    Record(WidenXfm(transform), false, texture, colour, alpha, firstTriangle, triangleCount, flags);
}

void TriMesh::Record(const Xfm<3, float>& transform, bool threeD, Texture* texture, std::uint32_t colour,
                     std::uint32_t alpha, std::uint32_t firstTriangle, std::uint32_t triangleCount, std::uint32_t flags)
{
    alpha = std::min(alpha, 255u);
    if (alpha == 0)
        return;
    const std::uint32_t first = std::min(firstTriangle, m_triangleCount);
    const std::uint32_t count = std::min(triangleCount, m_triangleCount - first);
    if (count == 0 || m_vertexCount == 0)
        return;

    BasicDraw::Key key;
    key.view = texture != nullptr ? texture->GetShaderResourceView() : nullptr;
    key.topology = BasicDraw::kTriangleList;
    // The first match wins: additive overrides everything, and an alpha below 255 blends even with
    // kIgnoreTranslucency. That flag therefore matters only at full alpha, where it skips the mesh
    // and texture tests.
    if (flags & kAdditive)
        key.blend = BasicDraw::kBlendAdditive;
    else if (alpha < 255)
        key.blend = BasicDraw::kBlendAlpha;
    else if (flags & kIgnoreTranslucency)
        key.blend = BasicDraw::kBlendOpaque;
    else if (m_translucent || (texture != nullptr && texture->IsTranslucent()))
        key.blend = BasicDraw::kBlendAlpha;
    else
        key.blend = BasicDraw::kBlendOpaque;
    // Blended 3-D draws test depth but do not write it, so they cannot hide something drawn behind
    // them later.
    key.depth = !threeD                                ? BasicDraw::kDepthOff
                : key.blend == BasicDraw::kBlendOpaque ? BasicDraw::kDepthTestWrite
                                                       : BasicDraw::kDepthTest;

    BasicDraw::InstanceBlock block;
    block.transform = transform;
    block.textureSlice = texture != nullptr ? texture->GetTextureSlice() : 0;
    // Swaps red and blue and puts alpha on top: colour 0x112233 with alpha 255 becomes 0xFF332211.
    block.colour = alpha << 24 | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);

    Gx::DisplayList& list = Gx::GetDisplayList();
    if (m_pairCount == 0) {
        // The range is turned from triangles into indices, three to a triangle, and travels with
        // the command for Fill to read.
        const FillData data = {this, first * 3, count * 3};
        void* extra = BasicDraw::AddCommand(key, block, Fill, sizeof data);
        std::memcpy(extra, &data, sizeof data);
    } else {
        // The requested range only decided above whether there is anything to draw; the instance
        // uses the full index count.
        const BufferPair& pair = m_pairs[m_drawnPair];
        key.layout = m_inputLayout.Get();
        key.vertexBuffer = pair.vertices.Get();
        key.indexBuffer = pair.indices.Get();
        BasicDraw::AddInstancedCommand(key, block, sizeof(GpuVertex), m_indexCount);
    }
    if (texture != nullptr)
        list.HoldReference(texture);
    // The command carries the mesh as a bare pointer, so this reference keeps it alive even if the
    // caller lets go right after drawing.
    list.HoldReference(this);
}

}  // namespace Ostrel
