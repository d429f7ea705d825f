#pragma once
// Indexed triangle lists with per-vertex position, texture coordinates and colour, drawn in
// 2-D or 3-D through basic drawing with an optional texture, a colour and an alpha.
// A dynamic mesh (Create) keeps its vertices in memory and is copied into basic drawing's
// dynamic buffers at every draw; a static mesh (CreateStatic) of 256 or more vertices or
// triangles lives in immutable GPU buffers and draws as one instance, smaller ones stay in
// memory. Draws read the vertices when the display list executes, at the end of the frame.

#include <cstdint>

#include "Ostrel/core/Counted.h"
#include "Ostrel/core/Reference.h"
#include "Win/Math/Xfm.h"
#include "Win/Thread/ComPtr.h"
#include "d3d11/d3d11.h"

namespace Ostrel {

class Texture;
class TriMeshLayout;

class TriMesh : public CountedHeader {
public:
    static constexpr std::uint32_t kMaxVertices = 65536;
    static constexpr std::uint32_t kMaxIndices = 65536;
    static constexpr std::uint32_t kGpuThreshold = 256;

    // The caller's vertex: colour components 0 to 1 (clamped when packed).
    struct Vertex {
        float x, y, z;
        float u, v;
        float r, g, b, a;
    };

    // `count` vertices on the calling thread's scratch stack, each at the origin with texture
    // (0, 0) and opaque white; popped by the destructor.
    class VertexArray {
    public:
        explicit VertexArray(std::uint32_t count);
        ~VertexArray();
        VertexArray(const VertexArray&) = delete;
        VertexArray& operator=(const VertexArray&) = delete;

        Vertex* Get() const { return m_vertices; }
        Vertex& operator[](std::uint32_t index) const { return m_vertices[index]; }

    private:
        Vertex* m_vertices;
    };

    enum DrawFlags : std::uint32_t {
        kAdditive = 1,
        // Blend only when alpha is below 255, whatever the mesh and texture say.
        kIgnoreTranslucency = 2,
    };

    // Without vertices every vertex is at the origin, white and opaque; without indices index i
    // is min(i, vertex count - 1). Indices keep their low 16 bits and are clamped to the last
    // vertex. More than 65536 vertices or indices throws "Attempt to create TriMesh with %u
    // verts and %u indices.  Only 65536 of each are allowed".
    static Reference<TriMesh> Create(std::uint32_t vertexCount, const Vertex* vertices, std::uint32_t triangleCount,
                                     const std::uint32_t* indices);
    // As Create, but vertices are required, and a mesh of 256 or more vertices or triangles
    // lives in GPU buffers.
    static Reference<TriMesh> CreateStatic(std::uint32_t vertexCount, const Vertex* vertices,
                                           std::uint32_t triangleCount, const std::uint32_t* indices);

    // Packs vertices [first, first + count) (both clamped to the mesh) into its memory. Throws
    // for a mesh that lives in GPU buffers.
    void SetVertices(std::uint32_t first, std::uint32_t count, const Vertex* vertices);

    // Records a draw: colour 0xRRGGBB, alpha 0 (nothing) to 255. A mesh kept in memory draws
    // triangles [first, first + count) clamped to the mesh; one in GPU buffers draws whole.
    void Draw(const Xfm<3, float>& transform, Texture* texture, std::uint32_t colour, std::uint32_t alpha,
              std::uint32_t firstTriangle, std::uint32_t triangleCount, std::uint32_t flags);
    // The same without depth, the 2x2 basis and translation taken as a 3-D transform in z = 0.
    void Draw2D(const Xfm<2, float>& transform, Texture* texture, std::uint32_t colour, std::uint32_t alpha,
                std::uint32_t firstTriangle, std::uint32_t triangleCount, std::uint32_t flags);

    std::uint32_t GetVertexCount() const { return m_vertexCount; }
    std::uint32_t GetIndexCount() const { return m_indexCount; }
    std::uint32_t GetTriangleCount() const { return m_triangleCount; }
    bool IsDynamic() const { return m_dynamic != 0; }
    bool IsTranslucent() const { return m_translucent != 0; }
    bool InGpuBuffers() const { return m_pairCount != 0; }
    // The memory form (null in GPU buffers): packed vertices (basic drawing's layout) and indices.
    const void* GetPackedVertices() const { return m_vertices; }
    const std::uint16_t* GetIndices() const { return m_indices; }

    TriMesh(const TriMesh&) = delete;
    TriMesh& operator=(const TriMesh&) = delete;

private:
    TriMesh();
    ~TriMesh();
    static void Destroy(void* mesh);
    static Reference<TriMesh> Make(bool dynamic, std::uint32_t vertexCount, const Vertex* vertices,
                                   std::uint32_t triangleCount, const std::uint32_t* indices);
    void Record(const Xfm<3, float>& transform, bool threeD, Texture* texture, std::uint32_t colour,
                std::uint32_t alpha, std::uint32_t firstTriangle, std::uint32_t triangleCount, std::uint32_t flags);

    std::uint32_t m_vertexCount = 0;
    std::uint32_t m_indexCount = 0;
    std::uint32_t m_triangleCount = 0;
    std::uint8_t m_dynamic = 0;
    std::uint8_t m_translucent = 0;
    TriMeshLayout* m_layout = nullptr;
    void* m_vertices = nullptr;
    std::uint16_t* m_indices = nullptr;
    struct BufferPair {
        ComPtr<ID3D11Buffer> vertices;
        ComPtr<ID3D11Buffer> indices;
    };
    BufferPair m_pairs[2];
    std::uint32_t m_pairCount = 0;
    std::uint32_t m_drawnPair = 0;
    ComPtr<ID3D11InputLayout> m_inputLayout;
};

}  // namespace Ostrel
