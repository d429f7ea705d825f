/*
 * Loads a mesh from a resource block and makes a vertex and an index buffer for each of its
 * fragments. Get shares meshes through the registry; a miss runs the constructor, which opens the
 * record, decodes the fragments and creates the buffers. The record is kept, so triangle counts,
 * positions and triangles can still be read from it afterwards.
 */
#include "Gfx/Mesh/Mesh.h"

#include "Gx/Context/GlobalContext.h"
#include "Gx/Device/D3d.h"
#include "Win/Hash/Hash.h"
#include "Win/Os/FatalError.h"
#include "Win/Os/Memory.h"

namespace Ostrel {
namespace {

// Only an unsupported encoding ends in FatalError; other exceptions pass through to the caller of
// Get. It is a separate function so that m_record can be set in the initialiser list.
MeshRecord OpenRecord(const ResourceFile& block, std::uint32_t index)
{
    try {
        return MeshRecord::Open(block, index);
    } catch (const xUnsupportedMeshEncoding& error) {
        FatalError(error.what());
    }
}

}  // namespace

Mesh::Mesh(const Resource& resource, std::uint32_t index)
    : CachedObject(&Mesh::Destroy, this),
      m_context(Gx::GlobalContext::MakeRefDefault()),
      m_file(resource.GetFile()),
      m_headerOffset(resource.GetHeaderOffset()),
      m_index(index),
      m_record(OpenRecord(resource.GetBlock(), index))
{
    // The centre is the middle of the box: -2 to 6 gives 2.
    for (int i = 0; i < 3; ++i)
        m_centre[i] = (m_record.BoxMin()[i] + m_record.BoxMax()[i]) * 0.5f;
    // Made once and shared by the decoding of all fragments.
    const MeshStreams streams(m_record);
    const ComPtr<ID3D11Device> device = m_context->GetDevice();
    m_fragments.resize(m_record.FragmentCount());
    for (std::uint32_t f = 0; f < m_record.FragmentCount(); ++f) {
        const MeshFragment& source = m_record.Fragment(f);
        Fragment& fragment = m_fragments[f];
        for (int i = 0; i < 3; ++i)
            fragment.centre[i] = (source.boxMin[i] + source.boxMax[i]) * 0.5f;
        FragmentGeometry geometry = DecodeFragment(m_record, streams, f);
        fragment.layout = std::move(geometry.layout);
        fragment.vertexBuffer =
            D3d::CreateVertexBuffer(device.Get(), geometry.vertices.data(), UINT(geometry.vertices.size()));
        // The size is in bytes at 2 per index, so 300 indices give 600.
        fragment.indexBuffer =
            D3d::CreateIndexBuffer(device.Get(), geometry.indices.data(), UINT(geometry.indices.size() * 2));
    }
}

Mesh::~Mesh() = default;

Reference<Mesh> Mesh::Get(const Reference<Resource>& resource, int meshIndex)
{
    const std::uint32_t index = std::uint32_t(meshIndex);
    const DataFile& file = resource->GetFile();
    const std::uint32_t headerOffset = resource->GetHeaderOffset();
    // Two blocks of one file are told apart by their header offsets as well as their keys.
    return ResourceRegistry::Get<Mesh>(
        CacheKind::Mesh, HashWord(resource->GetKey() + index),
        [&](const Mesh& mesh) {
            return !(mesh.m_file != file) && mesh.m_headerOffset == headerOffset && mesh.m_index == index;
        },
        [&] { return new (AllocTag{"Mesh"}) Mesh(*resource, index); });
}

// Added up anew on each call; a mesh without fragments gives 0.
std::uint32_t Mesh::GetTriangleCount() const
{
    std::uint32_t triangles = 0;
    for (std::uint32_t f = 0; f < m_record.FragmentCount(); ++f)
        triangles += m_record.Fragment(f).triangleCount;
    return triangles;
}

void Mesh::DecodePositions(float* out) const
{
    m_record.Positions().DecodeInto(out);
}

void Mesh::DecodeFragmentTriangles(int fragment, int* out) const
{
    // The qualifier is needed because the member of the same name hides the free function here.
    Ostrel::DecodeFragmentTriangles(m_record, std::uint32_t(fragment), out);
}

void Mesh::Destroy(void* argument)
{
    Mesh* mesh = static_cast<Mesh*>(argument);
    // Runs for every mesh without a test for clones, unlike Material. The entry is removed before
    // the delete, while the pointer is still valid.
    ResourceRegistry::Forget(CacheKind::Mesh, mesh);
    delete mesh;
    ResourceRegistry::ReleaseObjectUser();
}

}  // namespace Ostrel
