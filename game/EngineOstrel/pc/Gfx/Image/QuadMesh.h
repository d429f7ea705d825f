#pragma once
// A picture: textured quads cut from the pieces of an atlas, drawn through basic drawing. The
// texture coordinates are mapped into the pieces' page textures once, when the mesh is made.
// Quads are kept in batch order; a batch is a run of quads on one piece.

#include <cstdint>
#include <vector>

#include "Gfx/Image/Atlas.h"
#include "Gfx/Image/PictureFile.h"
#include "Ostrel/core/Counted.h"
#include "Ostrel/core/Reference.h"
#include "Win/Math/Matrix.h"
#include "Win/Math/Xfm.h"
#include "Win/Thread/ComPtr.h"
#include "d3d11/d3d11.h"

namespace Ostrel {

class QuadMesh : public CountedHeader {
public:
    // Draw flags.
    static constexpr std::uint32_t kMirrorX = 1;
    static constexpr std::uint32_t kMirrorY = 2;
    static constexpr std::uint32_t kAdditive = 4;
    static constexpr std::uint32_t kUntextured = 8;

    struct Vertex {
        float x, y;
        float u, v;
    };

    // The payload of its basic-drawing commands, after the instance block.
    struct CommandRange {
        const QuadMesh* mesh;
        std::uint32_t firstQuad;
        std::uint32_t quadCount;
    };

    struct Batch {
        ComPtr<ID3D11ShaderResourceView> view;
        std::uint32_t firstQuad;
        std::uint32_t quadCount;
    };

    // From a record checked by ReadQuadMeshRecord against the atlas's piece count.
    static Reference<QuadMesh> Create(const PictureBytes& file, const QuadMeshRecord& record,
                                      const Reference<Atlas>& atlas);

    // The picture's placement: a picture point (x, y) lands at P + (sx x + dx) X + (sy y + dy) Y,
    // where X, Y and P are the rows of the transform, s is -1 on a mirrored axis and d = -s x
    // origin, so the origin sits at P and mirroring turns the picture about it.
    static Xfm<3, float> Placement(const Matrix<3, 2, float>& transform, float originX, float originY,
                                   std::uint32_t flags);

    // Records the picture into the calling thread's display list, which holds the mesh until it
    // has executed: one command when all batches share a page, else one per batch in order.
    // Nothing is drawn at alpha 0. An anim frame is drawn with the depth test.
    void Draw(const Xfm<3, float>& xfm, bool animFrame, std::uint32_t colour, std::uint32_t alpha, std::uint32_t flags);

    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }
    std::uint32_t GetQuadCount() const { return m_quadCount; }
    const std::vector<Batch>& GetBatches() const { return m_batches; }
    bool IsSingleBatch() const { return m_singleBatch; }
    // The quads of the batches, 4 vertices each, in batch order.
    const std::vector<Vertex>& GetVertices() const { return m_vertices; }

    QuadMesh(const QuadMesh&) = delete;
    QuadMesh& operator=(const QuadMesh&) = delete;

private:
    QuadMesh();
    static void Destroy(void* mesh);

    Reference<Atlas> m_atlas;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::uint32_t m_quadCount = 0;
    std::vector<Batch> m_batches;
    std::vector<Vertex> m_vertices;
    bool m_singleBatch = true;
};

}  // namespace Ostrel
