#pragma once
// The stand-in's own objects behind the Direct3D and DXGI interfaces. Every object keeps its
// description and the CPU-side data a backend needs; a backend attaches what it makes of it.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "d3d11/comptr.h"
#include "d3d11/d3d11.h"
#include "d3d11/dxgi.h"

namespace platform::d3d11 {

class Backend;
class ListStorage;

using Bytes = std::vector<std::uint8_t>;
using SharedBytes = std::shared_ptr<Bytes>;

// Counted base of every object; the destructor runs on the last Release.
template <class Interface>
class Object : public Interface {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = Find(iid);
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return m_references.fetch_add(1) + 1; }
    ULONG Release() override
    {
        const ULONG left = m_references.fetch_sub(1) - 1;
        if (left == 0)
            delete this;
        return left;
    }
    ULONG References() const { return m_references.load(); }

protected:
    virtual ~Object() = default;
    virtual void* Find(REFIID iid) { return iid == IID_IUnknown ? static_cast<IUnknown*>(this) : nullptr; }

private:
    std::atomic<ULONG> m_references{1};
};

// What a backend makes of an object (OpenGL names, for one).
struct Native {
    virtual ~Native() = default;
};

enum class Kind {
    Buffer,
    Texture2D,
    ShaderResourceView,
    RenderTargetView,
    DepthStencilView,
    VertexShader,
    PixelShader,
    InputLayout,
    SamplerState,
    RasterizerState,
    DepthStencilState,
    BlendState,
    CommandList,
    Context,
};

const char* KindName(Kind kind);

// Shared part of every device child: its kind, a number unique within its device, the device's
// backend and the backend's own data.
class Child {
public:
    Child(std::shared_ptr<Backend> backend, Kind kind);
    virtual ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    const Kind kind;
    const unsigned id;
    const std::shared_ptr<Backend> backend;
    std::unique_ptr<Native> native;
};

// Finds the stand-in object behind an interface pointer (null for null or a foreign object).
Child* ChildOf(IUnknown* object);
// The stand-in object of class T behind an interface pointer, null for null, a foreign object
// or another class. The classes are final, so their type identifies them without a search of
// the class graph.
template <class T>
T* As(IUnknown* object)
{
    static_assert(std::is_final_v<T>);
    if (!object || typeid(*object) != typeid(T))
        return nullptr;
    return static_cast<T*>(object);
}

template <class Interface, Kind K>
class ChildObject : public Object<Interface>, public Child {
public:
    explicit ChildObject(std::shared_ptr<Backend> backend) : Child(std::move(backend), K) {}
};

class Buffer final : public ChildObject<ID3D11Buffer, Kind::Buffer> {
public:
    using ChildObject::ChildObject;
    D3D11_BUFFER_DESC desc = {};
    // The initial data; a backend may drop it once it has made an immutable buffer.
    SharedBytes initial;
    // What the immediate context last wrote through Map, which a map without overwrite extends.
    SharedBytes written;
};

class Texture2D final : public ChildObject<ID3D11Texture2D, Kind::Texture2D> {
public:
    using ChildObject::ChildObject;
    D3D11_TEXTURE2D_DESC desc = {};
    // One tightly packed image per mip level, kept until the backend has made the texture.
    std::vector<Bytes> initial;

protected:
    void* Find(REFIID iid) override
    {
        return iid == IID_ID3D11Texture2D ? static_cast<ID3D11Texture2D*>(this) : Object::Find(iid);
    }
};

class ShaderResourceView final : public ChildObject<ID3D11ShaderResourceView, Kind::ShaderResourceView> {
public:
    using ChildObject::ChildObject;
    ComPtr<Texture2D> texture;
};

class RenderTargetView final : public ChildObject<ID3D11RenderTargetView, Kind::RenderTargetView> {
public:
    using ChildObject::ChildObject;
    ComPtr<Texture2D> texture;
};

class DepthStencilView final : public ChildObject<ID3D11DepthStencilView, Kind::DepthStencilView> {
public:
    using ChildObject::ChildObject;
    ComPtr<Texture2D> texture;
};

class VertexShader final : public ChildObject<ID3D11VertexShader, Kind::VertexShader> {
public:
    using ChildObject::ChildObject;
    std::string source;
};

class PixelShader final : public ChildObject<ID3D11PixelShader, Kind::PixelShader> {
public:
    using ChildObject::ChildObject;
    std::string source;
};

struct InputElement {
    std::string name;  // semantic and index, the vertex shader's input name ("TEXCOORD1")
    DXGI_FORMAT format;
    UINT slot;
    UINT offset;
    bool perInstance;
    UINT stepRate;
};

class InputLayout final : public ChildObject<ID3D11InputLayout, Kind::InputLayout> {
public:
    using ChildObject::ChildObject;
    std::vector<InputElement> elements;
};

class SamplerState final : public ChildObject<ID3D11SamplerState, Kind::SamplerState> {
public:
    using ChildObject::ChildObject;
    D3D11_SAMPLER_DESC desc = {};
};

class RasterizerState final : public ChildObject<ID3D11RasterizerState, Kind::RasterizerState> {
public:
    using ChildObject::ChildObject;
    D3D11_RASTERIZER_DESC desc = {};
};

class DepthStencilState final : public ChildObject<ID3D11DepthStencilState, Kind::DepthStencilState> {
public:
    using ChildObject::ChildObject;
    D3D11_DEPTH_STENCIL_DESC desc = {};
};

class BlendState final : public ChildObject<ID3D11BlendState, Kind::BlendState> {
public:
    using ChildObject::ChildObject;
    D3D11_BLEND_DESC desc = {};
};

class CommandList;

inline constexpr UINT kSlots = 16;          // input, shader-resource and sampler slots
inline constexpr UINT kConstantSlots = 14;  // constant-buffer slots per stage

enum class Stage { Vertex, Pixel };

// The commands a context records. Each holds references to what it names, so a command list
// keeps its objects alive until it is released.
namespace command {
struct SetVertexShader {
    ComPtr<VertexShader> shader;
};
struct SetPixelShader {
    ComPtr<PixelShader> shader;
};
struct SetConstantBuffers {
    Stage stage;
    UINT start;
    std::vector<ComPtr<Buffer>> buffers;
};
struct SetShaderResources {
    UINT start;
    std::vector<ComPtr<ShaderResourceView>> views;
};
struct SetSamplers {
    UINT start;
    std::vector<ComPtr<SamplerState>> samplers;
};
struct SetInputLayout {
    ComPtr<InputLayout> layout;
};
struct SetVertexBuffers {
    UINT start;
    std::vector<ComPtr<Buffer>> buffers;
    std::vector<UINT> strides;
    std::vector<UINT> offsets;
};
struct SetIndexBuffer {
    ComPtr<Buffer> buffer;
    DXGI_FORMAT format;
    UINT offset;
};
struct SetTopology {
    D3D11_PRIMITIVE_TOPOLOGY topology;
};
struct SetRenderTargets {
    ComPtr<RenderTargetView> target;
    ComPtr<DepthStencilView> depth;
};
struct SetBlendState {
    ComPtr<BlendState> state;
    std::array<FLOAT, 4> factor;
    UINT sampleMask;
};
struct SetDepthStencilState {
    ComPtr<DepthStencilState> state;
    UINT stencilRef;
};
struct SetRasterizerState {
    ComPtr<RasterizerState> state;
};
struct SetViewport {
    bool set;
    D3D11_VIEWPORT viewport;
};
struct Draw {
    UINT indexCount;
    UINT instanceCount;
    UINT startIndex;
    INT baseVertex;
    UINT startInstance;
    bool instanced;
};
struct ClearRenderTarget {
    ComPtr<RenderTargetView> target;
    std::array<FLOAT, 4> color;
};
struct ClearDepthStencil {
    ComPtr<DepthStencilView> depth;
    UINT flags;
    FLOAT value;
    UINT8 stencil;
};
struct ClearState {};
// The bytes of a mapped buffer, as they stood at Unmap. A discarded map starts a new block;
// writes without overwrite add to the block of the last discard.
struct WriteBuffer {
    ComPtr<Buffer> buffer;
    SharedBytes block;
    bool discarded;
};
struct UpdateBuffer {
    ComPtr<Buffer> buffer;
    UINT offset;
    Bytes bytes;
};
// Pixels of a rectangle of one mip level, tightly packed.
struct UpdateTexture {
    ComPtr<Texture2D> texture;
    UINT mip;
    D3D11_BOX box;
    Bytes bytes;
};
struct Execute {
    ComPtr<CommandList> list;
    bool restore;
};
}  // namespace command

using Command =
    std::variant<command::SetVertexShader, command::SetPixelShader, command::SetConstantBuffers,
                 command::SetShaderResources, command::SetSamplers, command::SetInputLayout, command::SetVertexBuffers,
                 command::SetIndexBuffer, command::SetTopology, command::SetRenderTargets, command::SetBlendState,
                 command::SetDepthStencilState, command::SetRasterizerState, command::SetViewport, command::Draw,
                 command::ClearRenderTarget, command::ClearDepthStencil, command::ClearState, command::WriteBuffer,
                 command::UpdateBuffer, command::UpdateTexture, command::Execute>;

class CommandList final : public ChildObject<ID3D11CommandList, Kind::CommandList> {
public:
    using ChildObject::ChildObject;
    // Hands what the list is made of back to the storage it came from.
    ~CommandList() override;
    std::vector<Command> commands;
    std::shared_ptr<ListStorage> storage;
};

// The pipeline state a context's setters build; a fresh state is the cleared state.
struct PipelineState {
    ComPtr<VertexShader> vertexShader;
    ComPtr<PixelShader> pixelShader;
    std::array<ComPtr<Buffer>, kConstantSlots> vertexConstants;
    std::array<ComPtr<Buffer>, kConstantSlots> pixelConstants;
    std::array<ComPtr<ShaderResourceView>, kSlots> views;
    std::array<ComPtr<SamplerState>, kSlots> samplers;
    ComPtr<InputLayout> layout;
    std::array<ComPtr<Buffer>, kSlots> vertexBuffers;
    std::array<UINT, kSlots> strides = {};
    std::array<UINT, kSlots> offsets = {};
    ComPtr<Buffer> indexBuffer;
    DXGI_FORMAT indexFormat = DXGI_FORMAT_UNKNOWN;
    UINT indexOffset = 0;
    D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    ComPtr<RenderTargetView> target;
    ComPtr<DepthStencilView> depth;
    ComPtr<BlendState> blend;
    std::array<FLOAT, 4> blendFactor = {1, 1, 1, 1};
    UINT sampleMask = 0xFFFFFFFFu;
    ComPtr<DepthStencilState> depthStencil;
    UINT stencilRef = 0;
    ComPtr<RasterizerState> rasterizer;
    bool hasViewport = false;
    D3D11_VIEWPORT viewport = {};
};

// Applies a state command to a pipeline state; other commands leave it as it is. Returns
// whether the command was a state command.
bool Apply(PipelineState& state, const Command& command);

// Byte size of one element of a vertex format; 0 for a format that cannot feed a vertex input.
UINT VertexFormatSize(DXGI_FORMAT format);
// Bytes of one row of pixels (of 4x4 blocks for the compressed formats) of the given width;
// 0 for a format textures cannot have.
UINT RowPitch(DXGI_FORMAT format, UINT width);
// Rows of pixels, or of blocks, in an image of the given height.
UINT RowCount(DXGI_FORMAT format, UINT height);

}  // namespace platform::d3d11
