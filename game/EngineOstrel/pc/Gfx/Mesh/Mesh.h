#pragma once
// A mesh of a resource block as GPU geometry: per fragment an immutable vertex buffer in the
// fragment's vertex layout and a 16-bit index buffer. Shared through the registry per data
// file, block and mesh index. A mesh keeps its data file's handle, so the record it reads
// stays loaded while it lives, and the graphics context, so the device outlives its buffers.

#include <cstdint>
#include <memory>
#include <vector>

#include "Gfx/MeshData/FragmentDecoder.h"
#include "Gfx/MeshData/MeshRecord.h"
#include "Gfx/Resource/Resource.h"
#include "Win/Thread/ComPtr.h"
#include "d3d11/d3d11.h"

namespace Ostrel {

namespace Gx {
class GlobalContext;
}

class Mesh : public CachedObject {
public:
    struct Fragment {
        float centre[3];
        VertexLayout layout;
        ComPtr<ID3D11Buffer> vertexBuffer;
        ComPtr<ID3D11Buffer> indexBuffer;
        bool index32 = false;  // indices are always 16-bit
    };

    // The cached mesh meshIndex of the Resource, built when there is none. Bad content throws
    // Ostrel::Exception naming the mesh and file; a stream of an unknown encoding is the fatal
    // error "Unsupported mesh buffer encoding"; a failed buffer creation throws DxException.
    // Nothing is cached then.
    static Reference<Mesh> Get(const Reference<Resource>& resource, int meshIndex);

    const float* GetCenter() const { return m_centre; }
    float GetRadius() const { return m_record.Radius(); }
    std::uint32_t GetFragmentCount() const { return m_record.FragmentCount(); }
    const Fragment& GetFragment(std::uint32_t index) const { return m_fragments[index]; }
    const float* GetFragmentCentre(std::uint32_t index) const { return m_fragments[index].centre; }
    float GetFragmentRadius(std::uint32_t index) const { return m_record.Fragment(index).radius; }
    std::uint32_t GetFragmentTriangleCount(std::uint32_t index) const { return m_record.Fragment(index).triangleCount; }
    std::uint32_t GetTriangleCount() const;
    std::uint32_t GetPositionCount() const { return m_record.Positions().ElementCount(); }
    const MeshRecord& GetRecord() const { return m_record; }
    std::uint32_t GetIndex() const { return m_index; }

    // The whole position stream (position count x 3 floats).
    void DecodePositions(float* out) const;
    // For each index of the fragment, the position element of its vertex.
    void DecodeFragmentTriangles(int fragment, int* out) const;

    static void Destroy(void* mesh);

    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

private:
    Mesh(const Resource& resource, std::uint32_t index);
    ~Mesh();

    std::shared_ptr<Gx::GlobalContext> m_context;
    DataFile m_file;
    std::uint32_t m_headerOffset;
    std::uint32_t m_index;
    MeshRecord m_record;
    float m_centre[3];
    std::vector<Fragment> m_fragments;
};

}  // namespace Ostrel
