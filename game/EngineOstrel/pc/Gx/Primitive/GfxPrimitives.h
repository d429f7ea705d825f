#pragma once
// Shared primitive meshes built once by the subsystem's global initialisation: a unit quad
// (side 1 in z = 0, centred on the origin), a unit box, a disc of radius 1 and a unit sphere.
// The box and the sphere carry a baked shade in their vertex colours (a light from
// (-1, 1, 1) / sqrt 3), so that they look lit without the lighting renderer.

#include <cstdint>

#include "Gx/TriMesh/TriMesh.h"
#include "Win/Math/Matrix.h"
#include "Win/Math/Xfm.h"

namespace Ostrel::GfxPrimitives {

struct GlobalState {
    Reference<TriMesh> quad;
    Reference<TriMesh> box;
    Reference<TriMesh> disc;
    Reference<TriMesh> sphere;
};

// The state while the subsystem is initialised, else null.
const GlobalState* GetGlobalState();

// Draw the unit quad with the transform's first basis row scaled by the width and its second
// by the height, all triangles, no flags. Throw when the primitives are not initialised.
void DrawQuad2D(const Xfm<2, float>& transform, float width, float height, Texture* texture, std::uint32_t colour,
                std::uint32_t alpha);
void DrawQuad(const Xfm<3, float>& transform, float width, float height, Texture* texture, std::uint32_t colour,
              std::uint32_t alpha);

// The grey (s, s, s, 1) with s = max((-n.x + n.y + n.z) / sqrt 3, 0) x 0.5 + 0.5.
TriMesh::Vertex Shade(const Matrix<1, 3, float>& normal);

// 24 vertices, 6 x 4 normals and 36 indices of a box of that size centred on the origin.
void MakeBox(const Matrix<1, 3, float>& size, TriMesh::Vertex* vertices, Matrix<1, 3, float>* normals,
             std::uint32_t* indices);
// (segments + 1) x (rings + 1) vertices and segments x rings x 6 indices.
void SphereCounts(unsigned segments, unsigned rings, std::uint32_t& vertexCount, std::uint32_t& indexCount);
void MakeSphere(unsigned segments, unsigned rings, TriMesh::Vertex* vertices, std::uint32_t* indices);

// Links the subsystem into the registry unless it is there (Gx/Modules orders the engine's).
void Register();

}  // namespace Ostrel::GfxPrimitives
