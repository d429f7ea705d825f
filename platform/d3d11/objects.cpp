#include "d3d11/objects.h"

#include <mutex>

#include "d3d11/backend.h"
#include "d3d11/list_storage.h"

namespace platform::d3d11 {

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Buffer:
        return "Buffer";
    case Kind::Texture2D:
        return "Texture2D";
    case Kind::ShaderResourceView:
        return "ShaderResourceView";
    case Kind::RenderTargetView:
        return "RenderTargetView";
    case Kind::DepthStencilView:
        return "DepthStencilView";
    case Kind::VertexShader:
        return "VertexShader";
    case Kind::PixelShader:
        return "PixelShader";
    case Kind::InputLayout:
        return "InputLayout";
    case Kind::SamplerState:
        return "SamplerState";
    case Kind::RasterizerState:
        return "RasterizerState";
    case Kind::DepthStencilState:
        return "DepthStencilState";
    case Kind::BlendState:
        return "BlendState";
    case Kind::CommandList:
        return "CommandList";
    case Kind::Context:
        return "Context";
    }
    return "Object";
}

// Members are initialised in the order the class declares them, kind, id, backend, so the number
// is drawn from owner before owner is moved away. The owner must not be null.
Child::Child(std::shared_ptr<Backend> owner, Kind childKind)
    : kind(childKind),
      id(owner->NextId()),
      backend(std::move(owner))
{
}

// The derived part is already gone when this runs, so a backend may use kind, id and native here
// but must not cast to the concrete class. The backend reference is released after the body, which
// keeps the backend alive during the call.
Child::~Child()
{
    backend->Destroyed(*this);
}

CommandList::~CommandList()
{
    // This body runs before the members are destroyed, so the commands can still be moved out
    // whole. A list without storage lets its commands go with it, which releases the objects they
    // name.
    if (storage)
        storage->GiveBack(std::move(commands));
}

Child* ChildOf(IUnknown* object)
{
    // IUnknown and Child are unrelated bases of the same object, so the cast has to cross the
    // class graph at run time. A static cast would not compile.
    return object ? dynamic_cast<Child*>(object) : nullptr;
}

namespace {

template <class T, std::size_t N>
void Assign(std::array<ComPtr<T>, N>& slots, UINT start, const std::vector<ComPtr<T>>& values)
{
    // Values past the last slot are dropped: with 16 slots, four values from start 14 fill slots
    // 14 and 15 only. Slots outside the range keep what they had, and a null value unbinds its
    // slot.
    for (std::size_t i = 0; i < values.size() && start + i < N; ++i)
        slots[start + i] = values[i];
}

}  // namespace

bool Apply(PipelineState& state, const Command& command)
{
    // The branch is chosen at compile time for each alternative of the variant, so a new command
    // type falls to the last branch until it is given one of its own.
    return std::visit(
        [&state](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, command::SetVertexShader>) {
                state.vertexShader = c.shader;
            } else if constexpr (std::is_same_v<C, command::SetPixelShader>) {
                state.pixelShader = c.shader;
            } else if constexpr (std::is_same_v<C, command::SetConstantBuffers>) {
                Assign(c.stage == Stage::Vertex ? state.vertexConstants : state.pixelConstants, c.start, c.buffers);
            } else if constexpr (std::is_same_v<C, command::SetShaderResources>) {
                Assign(state.views, c.start, c.views);
            } else if constexpr (std::is_same_v<C, command::SetSamplers>) {
                Assign(state.samplers, c.start, c.samplers);
            } else if constexpr (std::is_same_v<C, command::SetInputLayout>) {
                state.layout = c.layout;
            } else if constexpr (std::is_same_v<C, command::SetVertexBuffers>) {
                Assign(state.vertexBuffers, c.start, c.buffers);
                // Strides and offsets are clipped as the buffers are. Both vectors must be at
                // least as long as buffers, because its size alone bounds the loop.
                for (std::size_t i = 0; i < c.buffers.size() && c.start + i < kSlots; ++i) {
                    state.strides[c.start + i] = c.strides[i];
                    state.offsets[c.start + i] = c.offsets[i];
                }
            } else if constexpr (std::is_same_v<C, command::SetIndexBuffer>) {
                state.indexBuffer = c.buffer;
                state.indexFormat = c.format;
                state.indexOffset = c.offset;
            } else if constexpr (std::is_same_v<C, command::SetTopology>) {
                state.topology = c.topology;
            } else if constexpr (std::is_same_v<C, command::SetRenderTargets>) {
                state.target = c.target;
                state.depth = c.depth;
            } else if constexpr (std::is_same_v<C, command::SetBlendState>) {
                state.blend = c.state;
                state.blendFactor = c.factor;
                state.sampleMask = c.sampleMask;
            } else if constexpr (std::is_same_v<C, command::SetDepthStencilState>) {
                state.depthStencil = c.state;
                state.stencilRef = c.stencilRef;
            } else if constexpr (std::is_same_v<C, command::SetRasterizerState>) {
                state.rasterizer = c.state;
            } else if constexpr (std::is_same_v<C, command::SetViewport>) {
                state.hasViewport = c.set;
                state.viewport = c.viewport;
            } else if constexpr (std::is_same_v<C, command::ClearState>) {
                // A fresh state releases every bound object and brings back the defaults, such as
                // a blend factor of ones and a full sample mask.
                state = PipelineState{};
            } else {
                // Draws, clears, writes, updates and Execute end here with the state untouched,
                // and the caller has to handle them itself.
                return false;
            }
            return true;
        },
        command);
}

UINT VertexFormatSize(DXGI_FORMAT format)
{
    switch (format) {
    case DXGI_FORMAT_R32G32B32A32_FLOAT:
        return 16;
    case DXGI_FORMAT_R32G32B32_FLOAT:
        return 12;
    case DXGI_FORMAT_R32G32_FLOAT:
        return 8;
    case DXGI_FORMAT_R32_FLOAT:
    case DXGI_FORMAT_R8G8B8A8_UNORM:
    case DXGI_FORMAT_R8G8B8A8_UINT:
        return 4;
    default:
        return 0;
    }
}

UINT RowPitch(DXGI_FORMAT format, UINT width)
{
    // A partly covered block still takes a whole one: width 5 gives (5 + 3) / 4 = 2 blocks, so a
    // BC1 row takes 16 bytes and a BC3 row 32.
    const UINT blocks = (width + 3) / 4;
    switch (format) {
    case DXGI_FORMAT_R8G8B8A8_UNORM:
    case DXGI_FORMAT_D24_UNORM_S8_UINT:
        return width * 4;
    case DXGI_FORMAT_BC1_UNORM:
        return blocks * 8;
    case DXGI_FORMAT_BC2_UNORM:
    case DXGI_FORMAT_BC3_UNORM:
        return blocks * 16;
    default:
        return 0;
    }
}

UINT RowCount(DXGI_FORMAT format, UINT height)
{
    switch (format) {
    case DXGI_FORMAT_BC1_UNORM:
    case DXGI_FORMAT_BC2_UNORM:
    case DXGI_FORMAT_BC3_UNORM:
        // Rounds up as RowPitch does, so a mip level 1 or 2 pixels high still has one row of
        // blocks. RowPitch times RowCount is the size of a tightly packed image.
        return (height + 3) / 4;
    default:
        return height;
    }
}

HRESULT Backend::Check(std::string_view)
{
    return S_OK;
}
void Backend::Recorded(const Context&, const Command&) {}

namespace {

std::mutex g_installedLock;
std::shared_ptr<Backend> g_installed;

}  // namespace

std::shared_ptr<Backend> InstalledBackend()
{
    {
        // The lock covers just the look at the pointer and is free again before a backend is made.
        // The OpenGL backend is not stored, so each call without an installed one makes another,
        // and the result is null if that fails.
        std::lock_guard lock(g_installedLock);
        if (g_installed)
            return g_installed;
    }
    return MakeOpenGlBackend();
}

void InstallBackend(std::shared_ptr<Backend> backend)
{
    // Installing null brings back the OpenGL default. If the replaced backend had no other owner
    // it is destroyed under this lock, so its destructor must not call InstalledBackend.
    std::lock_guard lock(g_installedLock);
    g_installed = std::move(backend);
}

}  // namespace platform::d3d11
