#pragma once
// The engine's unlit drawing service and its GPU client "BasicDraw". Callers record commands
// into the calling thread's display list through two paths:
// - immediate geometry: a command carries an instance block and a draw function which, when the
//   list executes, writes transformed vertices and 16-bit indices into the thread's shared
//   dynamic buffers (AllocateGeometry); a group of equal commands goes out in as few draws as
//   the buffers allow;
// - instanced meshes: a command names a mesh's vertex and index buffers and an input layout
//   made by CreateInstancedInputLayout; equal commands are drawn with one instanced draw per
//   chunk of up to 2048 instances.
// The key's Direct3D objects go into the display list as 32-bit ids of a per-thread table.

#include <cstddef>
#include <cstdint>

#include "Win/Math/Matrix.h"
#include "Win/Math/Xfm.h"
#include "Win/Thread/ComPtr.h"
#include "d3d11/d3d11.h"

namespace Ostrel::BasicDraw {

// A vertex of the immediate path: colour bytes r, g, b, a.
struct Vertex {
    float x, y, z;
    float u, v;
    std::uint32_t colour;
};
static_assert(sizeof(Vertex) == 24);

// The start of every command's payload.
struct InstanceBlock {
    Xfm<3, float> transform;
    std::uint32_t textureSlice;  // float bits
    std::uint32_t colour;        // bytes r, g, b, a
};
static_assert(sizeof(InstanceBlock) == 56);

enum Topology : std::uint8_t { kTriangleList = 0, kLineList = 1 };
enum Blend : std::uint8_t { kBlendOpaque = 0, kBlendAlpha = 1, kBlendAdditive = 2 };
enum Depth : std::uint8_t { kDepthOff = 0, kDepthTest = 1, kDepthTestWrite = 2 };

// The sort key of a command. An empty view draws with BasicDraw's white texture; an empty
// layout means immediate geometry.
struct Key {
    ID3D11ShaderResourceView* view = nullptr;
    std::uint8_t topology = kTriangleList;
    std::uint8_t blend = kBlendOpaque;
    std::uint8_t depth = kDepthOff;
    ID3D11InputLayout* layout = nullptr;
    ID3D11Buffer* vertexBuffer = nullptr;
    ID3D11Buffer* indexBuffer = nullptr;
};

inline constexpr std::uint32_t kMaxVertices = 16384;
inline constexpr std::uint32_t kMaxIndices = 49152;
inline constexpr std::uint32_t kMaxInstances = 2048;

struct ThreadState;

// Called while the display list executes, with the bytes stored after the command's block.
using DrawFunction = void (*)(const void* extra, const InstanceBlock& block, ThreadState& state);

// Both record a command into the calling thread's display list; a command is a sort barrier
// (keeps its submission order) unless it is opaque with depth writes. They throw when the
// calling thread has no graphics thread context, a key index lies outside its range, or the key
// is not of its path (AddCommand: no input layout; AddInstancedCommand: layout and both buffers).
// Returns `extraBytes` of payload for the caller to fill at once (valid until the next command).
void* AddCommand(const Key& key, const InstanceBlock& block, DrawFunction draw, std::size_t extraBytes);
void AddInstancedCommand(const Key& key, const InstanceBlock& block, std::uint32_t vertexStride,
                         std::uint32_t indexCount);

struct Geometry {
    Vertex* vertices;
    std::uint16_t* indices;
    // Vertices written before in the buffer: the caller adds it to its indices.
    std::uint16_t baseVertex;
};
// Only for draw functions, while the list executes. A request above kMaxVertices or
// kMaxIndices throws (callers split larger geometry); one that does not fit behind what the
// buffers hold draws what they hold first and starts them again.
Geometry AllocateGeometry(ThreadState& state, std::uint32_t vertexCount, std::uint32_t indexCount);

// A layout of the mesh's slot-0 elements followed by the per-instance elements of slot 1,
// made against BasicDraw's vertex shader; needs only the device, not BasicDraw's state.
ComPtr<ID3D11InputLayout> CreateInstancedInputLayout(ID3D11Device* device, const D3D11_INPUT_ELEMENT_DESC* elements,
                                                     unsigned count);

// The three developer-text font images embedded in the program, and their sizes in bytes.
const void* GetDevTextFont0();
const void* GetDevTextFont1();
const void* GetDevTextFont2();
std::size_t GetDevTextFontSize(unsigned font);

// Links the subsystem into the registry unless it is there (Gx/Modules orders the engine's).
void Register();

// Colour bytes r, g, b, a from components clamped to [0, 1].
std::uint32_t PackColour(float r, float g, float b, float a);

}  // namespace Ostrel::BasicDraw

namespace Ostrel::Gx {

// From the engine's row-vector form to the rows the shaders dot with (x, y, z, 1).
// PackXfm: row j = (basis[0][j], basis[1][j], basis[2][j], t[j]).
void PackXfm(float rows[12], const Xfm<3, float>& xfm);
// Row j = (basis[0][j], basis[1][j], basis[2][j], 0).
void PackRotation(float rows[12], const Xfm<3, float>& xfm);
// Row j = column j of the matrix, row 2 negated: clip depth [-w, 0] becomes [0, w].
void PackProjection(float rows[16], const Matrix<4, 4, float>& projection);

}  // namespace Ostrel::Gx
