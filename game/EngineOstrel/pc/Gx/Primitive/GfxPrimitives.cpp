/*
 * Builds the four shared meshes once and draws the quad from them. GlobalInit creates the meshes
 * and publishes them through one static pointer, which the draw functions read by way of Require
 * and GlobalShutdown clears again. Drawing therefore works only between those two calls, and
 * throws outside them. The box and sphere geometry comes from MakeBox and MakeSphere, while the
 * quad and disc are laid out here.
 */
#include "Gx/Primitive/GfxPrimitives.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "Gx/Registry/Subsystem.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Memory.h"
#include "Win/Thread/DataStack.h"

namespace Ostrel::GfxPrimitives {

namespace {

constinit Gx::Subsystem s_subsystem = {};
// Set only after all four meshes exist, so a reader sees either null or a complete state.
constinit GlobalState* s_state = nullptr;

constexpr unsigned kSphereSegments = 64;
constexpr unsigned kSphereRings = 32;
constexpr std::uint32_t kDiscRim = 48;

// Corners run bottom left, top left, top right, bottom right, which is clockwise with x right and
// y up. V grows with y, so v = 1 is the top edge.
Reference<TriMesh> MakeQuad()
{
    const TriMesh::Vertex vertices[4] = {
        {-0.5f, -0.5f, 0, 0, 0, 1, 1, 1, 1},
        {-0.5f, 0.5f, 0, 0, 1, 1, 1, 1, 1},
        {0.5f, 0.5f, 0, 1, 1, 1, 1, 1, 1},
        {0.5f, -0.5f, 0, 1, 0, 1, 1, 1, 1},
    };
    const std::uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    return TriMesh::CreateStatic(4, vertices, 2, indices);
}

Reference<TriMesh> MakeBoxMesh()
{
    TriMesh::VertexArray vertices(24);
    // MakeBox always writes normals, but the mesh doesn't take them, so they go to scratch memory.
    DataStack::Allocation normals(24 * sizeof(Matrix<1, 3, float>), 4);
    DataStack::Allocation indices(36 * sizeof(std::uint32_t), 4);
    MakeBox({1, 1, 1}, vertices.Get(), static_cast<Matrix<1, 3, float>*>(normals.Get()),
            static_cast<std::uint32_t*>(indices.Get()));
    return TriMesh::CreateStatic(24, vertices.Get(), 12, static_cast<std::uint32_t*>(indices.Get()));
}

// A fan of 48 triangles around vertex 0. The rim starts at the top and runs clockwise: vertex 1 is
// (0, 1) and vertex 13, a quarter turn on, is (1, 0) with u = 1, v = 0.5.
Reference<TriMesh> MakeDisc()
{
    TriMesh::VertexArray vertices(kDiscRim + 1);
    DataStack::Allocation indexBlock(kDiscRim * 3 * sizeof(std::uint32_t), 4);
    auto* indices = static_cast<std::uint32_t*>(indexBlock.Get());
    vertices[0].u = vertices[0].v = 0.5f;
    for (std::uint32_t i = 1; i <= kDiscRim; ++i) {
        const float a = float(i - 1) * 2.0f * std::numbers::pi_v<float> / float(kDiscRim);
        TriMesh::Vertex& v = vertices[i];
        v.x = std::sin(a);
        v.y = std::cos(a);
        v.u = std::sin(a) / 2 + 0.5f;
        v.v = std::cos(a) / 2 + 0.5f;
        indices[(i - 1) * 3 + 0] = 0;
        indices[(i - 1) * 3 + 1] = i;
        // The last triangle returns to the first rim vertex, giving (0, 48, 1) and closing the
        // disc without a duplicate vertex.
        indices[(i - 1) * 3 + 2] = i == kDiscRim ? 1 : i + 1;
    }
    return TriMesh::CreateStatic(kDiscRim + 1, vertices.Get(), kDiscRim, indices);
}

// 64 segments and 32 rings give 65 x 33 = 2145 vertices and 12288 indices, which is 4096
// triangles.
Reference<TriMesh> MakeSphereMesh()
{
    std::uint32_t vertexCount, indexCount;
    SphereCounts(kSphereSegments, kSphereRings, vertexCount, indexCount);
    std::vector<TriMesh::Vertex> vertices(vertexCount);
    std::vector<std::uint32_t> indices(indexCount);
    MakeSphere(kSphereSegments, kSphereRings, vertices.data(), indices.data());
    return TriMesh::CreateStatic(vertexCount, vertices.data(), indexCount / 3, indices.data());
}

void* GlobalInit(unsigned)
{
    GlobalState* state = new (AllocTag{"GfxPrimitives"}) GlobalState;
    try {
        state->quad = MakeQuad();
        state->box = MakeBoxMesh();
        state->disc = MakeDisc();
        state->sphere = MakeSphereMesh();
    } catch (...) {
        delete state;
        throw;
    }
    s_state = state;
    return state;
}

void GlobalShutdown(void* data)
{
    delete static_cast<GlobalState*>(data);
    s_state = nullptr;
}

const GlobalState& Require(const char* caller)
{
    if (s_state == nullptr)
        ThrowFormat("%s - primitives are not initialised (no Gx::ThreadContext)", caller);
    return *s_state;
}

}  // namespace

const GlobalState* GetGlobalState()
{
    return s_state;
}

void Register()
{
    // No thread callbacks, since the meshes are shared and there is no per-thread state.
    Gx::RegisterSubsystem(s_subsystem, GlobalInit, GlobalShutdown, nullptr, nullptr);
}

void DrawQuad2D(const Xfm<2, float>& transform, float width, float height, Texture* texture, std::uint32_t colour,
                std::uint32_t alpha)
{
    const GlobalState& state = Require("GfxPrimitives::DrawQuad2D()");
    // Scales a copy of the basis rows and leaves the translation alone, so the quad stays centred
    // on the transform's origin. A width of 200 takes the corners at x = -0.5 and 0.5 to 100 units
    // either side along the first row, if that row has length 1.
    Xfm<2, float> scaled = transform;
    scaled.basis.m[0][0] *= width;
    scaled.basis.m[0][1] *= width;
    scaled.basis.m[1][0] *= height;
    scaled.basis.m[1][1] *= height;
    state.quad->Draw2D(scaled, texture, colour, alpha, 0, state.quad->GetTriangleCount(), 0);
}

void DrawQuad(const Xfm<3, float>& transform, float width, float height, Texture* texture, std::uint32_t colour,
              std::uint32_t alpha)
{
    const GlobalState& state = Require("GfxPrimitives::DrawQuad()");
    Xfm<3, float> scaled = transform;
    for (int j = 0; j < 3; ++j) {
        scaled.basis.m[0][j] *= width;
        scaled.basis.m[1][j] *= height;
    }
    state.quad->Draw(scaled, texture, colour, alpha, 0, state.quad->GetTriangleCount(), 0);
}

}  // namespace Ostrel::GfxPrimitives
