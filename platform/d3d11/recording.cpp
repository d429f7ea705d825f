/*
 * Turns the calls made on a device into lines of text and tracks just enough state to tell what a
 * draw would read. Check logs a call that can fail and hands out any queued result, while Recorded
 * only logs. Immediate goes through Run, which logs the command, applies it to the tracked
 * pipeline state and buffer contents, and descends into executed command lists. One recursive lock
 * guards all of this and is released before a draw observer is called.
 */
#include "d3d11/recording.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "d3d11/context.h"

namespace platform::d3d11 {

namespace {

// Names carry the id, as in "Buffer#3"; the immediate context goes without one, and a null pointer
// reads "null", so unbound slots can be passed as they are.
std::string NameOf(const Child* child)
{
    if (!child)
        return "null";
    if (child->kind == Kind::Context)
        return static_cast<const Context*>(child)->immediate ? "Immediate" : "Deferred#" + std::to_string(child->id);
    return std::string(KindName(child->kind)) + "#" + std::to_string(child->id);
}

template <class T>
std::string NameOf(const ComPtr<T>& object)
{
    return NameOf(static_cast<const Child*>(object.Get()));
}

template <class T>
std::string List(const std::vector<ComPtr<T>>& objects)
{
    std::string text = "[";
    for (std::size_t i = 0; i < objects.size(); ++i)
        text += (i ? ", " : "") + NameOf(objects[i]);
    return text + "]";
}

// %g drops trailing zeros, so a viewport's values read "0 0 1280 720 0 1". Spaces separate them,
// while commas separate the arguments around them.
std::string Floats(std::initializer_list<float> values)
{
    std::string text;
    for (const float* v = values.begin(); v != values.end(); ++v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%s%g", v == values.begin() ? "" : " ", static_cast<double>(*v));
        text += buffer;
    }
    return text;
}

// Taking long long lets unsigned counts and a negative base vertex share one list without
// wrapping: {3, 0, -4} reads "3, 0, -4".
std::string Numbers(std::initializer_list<long long> values)
{
    std::string text;
    for (const long long* v = values.begin(); v != values.end(); ++v)
        text += (v == values.begin() ? "" : ", ") + std::to_string(*v);
    return text;
}

// Views return early, naming the texture they look at. Other kinds reach the shared return, where
// a buffer reads like "Buffer#3 {64 bytes, usage 0, bind 0x4, cpu 0x0}" and a kind without details
// is just its name.
std::string DescribeObject(const Child& object)
{
    char buffer[160] = "";
    switch (object.kind) {
    case Kind::Buffer: {
        const auto& d = static_cast<const Buffer&>(object).desc;
        std::snprintf(buffer, sizeof buffer, "{%u bytes, usage %u, bind 0x%X, cpu 0x%X}", d.ByteWidth,
                      static_cast<unsigned>(d.Usage), d.BindFlags, d.CPUAccessFlags);
        break;
    }
    case Kind::Texture2D: {
        const auto& d = static_cast<const Texture2D&>(object).desc;
        std::snprintf(buffer, sizeof buffer, "{%ux%u, format %u, usage %u, bind 0x%X}", d.Width, d.Height,
                      static_cast<unsigned>(d.Format), static_cast<unsigned>(d.Usage), d.BindFlags);
        break;
    }
    case Kind::ShaderResourceView:
        return NameOf(&object) + " of " + NameOf(static_cast<const ShaderResourceView&>(object).texture);
    case Kind::RenderTargetView:
        return NameOf(&object) + " of " + NameOf(static_cast<const RenderTargetView&>(object).texture);
    case Kind::DepthStencilView:
        return NameOf(&object) + " of " + NameOf(static_cast<const DepthStencilView&>(object).texture);
    default:
        break;
    }
    return NameOf(&object) + (buffer[0] ? " " : "") + buffer;
}

}  // namespace

// The visitor picks its branch at compile time from the command's type. One type can stand for two
// calls: Draw reads as DrawIndexed or DrawIndexedInstanced, and SetConstantBuffers takes its VS or
// PS prefix from the stage.
std::string Describe(const Command& command)
{
    return std::visit(
        [](const auto& c) -> std::string {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, command::SetVertexShader>) {
                return "VSSetShader(" + NameOf(c.shader) + ")";
            } else if constexpr (std::is_same_v<C, command::SetPixelShader>) {
                return "PSSetShader(" + NameOf(c.shader) + ")";
            } else if constexpr (std::is_same_v<C, command::SetConstantBuffers>) {
                return std::string(c.stage == Stage::Vertex ? "VS" : "PS") + "SetConstantBuffers(" +
                       std::to_string(c.start) + ", " + List(c.buffers) + ")";
            } else if constexpr (std::is_same_v<C, command::SetShaderResources>) {
                return "PSSetShaderResources(" + std::to_string(c.start) + ", " + List(c.views) + ")";
            } else if constexpr (std::is_same_v<C, command::SetSamplers>) {
                return "PSSetSamplers(" + std::to_string(c.start) + ", " + List(c.samplers) + ")";
            } else if constexpr (std::is_same_v<C, command::SetInputLayout>) {
                return "IASetInputLayout(" + NameOf(c.layout) + ")";
            } else if constexpr (std::is_same_v<C, command::SetVertexBuffers>) {
                std::string text = "IASetVertexBuffers(" + std::to_string(c.start) + ", [";
                for (std::size_t i = 0; i < c.buffers.size(); ++i)
                    text += (i ? ", " : "") + NameOf(c.buffers[i]) + " stride " + std::to_string(c.strides[i]) +
                            " offset " + std::to_string(c.offsets[i]);
                return text + "])";
            } else if constexpr (std::is_same_v<C, command::SetIndexBuffer>) {
                return "IASetIndexBuffer(" + NameOf(c.buffer) + ", " + Numbers({c.format, c.offset}) + ")";
            } else if constexpr (std::is_same_v<C, command::SetTopology>) {
                return "IASetPrimitiveTopology(" + std::to_string(c.topology) + ")";
            } else if constexpr (std::is_same_v<C, command::SetRenderTargets>) {
                return "OMSetRenderTargets(" + NameOf(c.target) + ", " + NameOf(c.depth) + ")";
            } else if constexpr (std::is_same_v<C, command::SetBlendState>) {
                return "OMSetBlendState(" + NameOf(c.state) + ")";
            } else if constexpr (std::is_same_v<C, command::SetDepthStencilState>) {
                return "OMSetDepthStencilState(" + NameOf(c.state) + ", " + std::to_string(c.stencilRef) + ")";
            } else if constexpr (std::is_same_v<C, command::SetRasterizerState>) {
                return "RSSetState(" + NameOf(c.state) + ")";
            } else if constexpr (std::is_same_v<C, command::SetViewport>) {
                if (!c.set)
                    return "RSSetViewports()";
                const D3D11_VIEWPORT& v = c.viewport;
                return "RSSetViewports(" + Floats({v.TopLeftX, v.TopLeftY, v.Width, v.Height, v.MinDepth, v.MaxDepth}) +
                       ")";
            } else if constexpr (std::is_same_v<C, command::Draw>) {
                if (!c.instanced)
                    return "DrawIndexed(" + Numbers({c.indexCount, c.startIndex, c.baseVertex}) + ")";
                return "DrawIndexedInstanced(" +
                       Numbers({c.indexCount, c.instanceCount, c.startIndex, c.baseVertex, c.startInstance}) + ")";
            } else if constexpr (std::is_same_v<C, command::ClearRenderTarget>) {
                return "ClearRenderTargetView(" + NameOf(c.target) + ", " +
                       Floats({c.color[0], c.color[1], c.color[2], c.color[3]}) + ")";
            } else if constexpr (std::is_same_v<C, command::ClearDepthStencil>) {
                return "ClearDepthStencilView(" + NameOf(c.depth) + ", " + std::to_string(c.flags) + ", " +
                       Floats({c.value}) + ", " + std::to_string(c.stencil) + ")";
            } else if constexpr (std::is_same_v<C, command::ClearState>) {
                return "ClearState()";
            } else if constexpr (std::is_same_v<C, command::WriteBuffer>) {
                return "Unmap(" + NameOf(c.buffer) + (c.discarded ? ", DISCARD)" : ", NO_OVERWRITE)");
            } else if constexpr (std::is_same_v<C, command::UpdateBuffer>) {
                return "UpdateSubresource(" + NameOf(c.buffer) + ", " +
                       Numbers({c.offset, static_cast<long long>(c.bytes.size())}) + ")";
            } else if constexpr (std::is_same_v<C, command::UpdateTexture>) {
                return "UpdateSubresource(" + NameOf(c.texture) + ", " +
                       Numbers({c.mip, c.box.left, c.box.top, c.box.right, c.box.bottom}) + ")";
            } else {
                // The last branch asserts its type, so a command type added to the variant does
                // not compile until it gets a branch of its own.
                static_assert(std::is_same_v<C, command::Execute>);
                return "ExecuteCommandList(" + NameOf(c.list) + (c.restore ? ", TRUE)" : ", FALSE)");
            }
        },
        command);
}

std::vector<std::string> Recorder::Log() const
{
    std::lock_guard lock(m_lock);
    return m_log;
}

void Recorder::ClearLog()
{
    std::lock_guard lock(m_lock);
    m_log.clear();
}

void Recorder::Write(std::string line)
{
    std::lock_guard lock(m_lock);
    m_log.push_back(std::move(line));
}

// Results queue up per name and are used in order: queueing S_OK and then E_FAIL for "Present"
// lets the first Present through and fails the second.
void Recorder::FailNext(const std::string& call, HRESULT hr)
{
    std::lock_guard lock(m_lock);
    m_failures[call].push_back(hr);
}

std::string Recorder::Name(IUnknown* object)
{
    return NameOf(ChildOf(object));
}

// Gives a copy, so later writes do not change what the caller holds. A null object, an id with no
// entry and an entry without a block each give empty bytes.
Bytes Recorder::Contents(IUnknown* buffer) const
{
    const Child* child = ChildOf(buffer);
    std::lock_guard lock(m_lock);
    const auto it = child ? m_contents.find(child->id) : m_contents.end();
    return it == m_contents.end() || !it->second ? Bytes{} : *it->second;
}

void Recorder::SetDrawObserver(std::function<void()> observer)
{
    std::lock_guard lock(m_lock);
    m_observer = std::move(observer);
}

command::Draw Recorder::CurrentDraw() const
{
    std::lock_guard lock(m_lock);
    return m_draw;
}

PipelineState Recorder::CurrentState() const
{
    std::lock_guard lock(m_lock);
    return m_state;
}

// Logs the call with its arguments even when it is about to fail, then uses up one queued result
// if there is one.
HRESULT Recorder::Check(std::string_view call)
{
    std::lock_guard lock(m_lock);
    m_log.emplace_back(call);
    // Only the part before the parenthesis is the key: "Present(1, 0)" looks up "Present". Without
    // a parenthesis find gives npos and substr keeps the whole name.
    const auto it = m_failures.find(call.substr(0, call.find('(')));
    if (it == m_failures.end() || it->second.empty())
        return S_OK;
    const HRESULT hr = it->second.front();
    it->second.pop_front();
    return hr;
}

HRESULT Recorder::Created(Child& object)
{
    std::lock_guard lock(m_lock);
    m_log.push_back(DescribeObject(object));
    if (object.kind == Kind::Buffer)
        m_contents[object.id] = static_cast<Buffer&>(object).initial;
    return S_OK;
}

// Drops a buffer's entry so that its contents do not outlive it; for other kinds there is nothing
// to erase.
void Recorder::Destroyed(Child& object)
{
    std::lock_guard lock(m_lock);
    m_contents.erase(object.id);
}

// Recording changes neither state nor contents; that happens when Run replays the list.
void Recorder::Recorded(const Context& context, const Command& command)
{
    Write(NameOf(&context) + " " + Describe(command));
}

void Recorder::Immediate(const Command& command)
{
    Run(command, "Immediate ");
}

// An Execute command logs itself, then sends its list's commands through this same method, so
// nested lists unfold in place as "replay" lines. Any other command updates state and contents
// under the lock, and a draw then calls the observer.
void Recorder::Run(const Command& command, const char* prefix)
{
    Write(prefix + Describe(command));
    if (const auto* execute = std::get_if<command::Execute>(&command)) {
        PipelineState saved;
        {
            std::lock_guard lock(m_lock);
            // A command list starts from default state, not from what the immediate context has
            // bound, so that state is set aside first. The lock covers just the exchange: holding
            // it through the replay would also hold it during the observer's calls.
            saved = std::exchange(m_state, PipelineState{});
        }
        for (const Command& replayed : execute->list->commands)
            Run(replayed, "replay ");
        std::lock_guard lock(m_lock);
        // With restore the state from before the list returns; without it the context ends up with
        // defaults, not with what the list had bound.
        m_state = execute->restore ? saved : PipelineState{};
        return;
    }
    std::function<void()> observer;
    {
        std::lock_guard lock(m_lock);
        Apply(m_state, command);
        if (const auto* write = std::get_if<command::WriteBuffer>(&command)) {
            m_contents[write->buffer->id] = write->block;
        } else if (const auto* update = std::get_if<command::UpdateBuffer>(&command)) {
            SharedBytes& contents = m_contents[update->buffer->id];
            // Patches a copy, because the old block may still be shared with a recorded write or
            // the buffer's initial data. Writing 16 bytes at offset 32 of a 64-byte buffer changes
            // bytes 32 to 47 and keeps the rest. Offset plus size must stay within the block, as
            // memcpy does not check.
            auto patched = std::make_shared<Bytes>(contents ? *contents : Bytes(update->buffer->desc.ByteWidth));
            std::memcpy(patched->data() + update->offset, update->bytes.data(), update->bytes.size());
            contents = patched;
        } else if (const auto* draw = std::get_if<command::Draw>(&command)) {
            m_draw = *draw;
            // Copied under the lock and called after its release, so other threads can go on
            // logging and the function stays alive even if the observer replaces itself during the
            // call.
            observer = m_observer;
        }
    }
    if (observer)
        observer();
}

void Recorder::Flush()
{
    Write("Immediate Flush()");
}

HRESULT Recorder::AttachWindow(SwapChain&)
{
    return S_OK;
}

HRESULT Recorder::ClientSize(const SwapChain&, UINT& width, UINT& height)
{
    width = windowWidth;
    height = windowHeight;
    return S_OK;
}

HRESULT Recorder::Present(SwapChain&, UINT, UINT)
{
    return S_OK;
}
HRESULT Recorder::SetFullscreen(SwapChain&, bool)
{
    return S_OK;
}
HRESULT Recorder::ResizeTarget(SwapChain&, const DXGI_MODE_DESC&)
{
    return S_OK;
}

// Fills in what the request leaves open. If either dimension is zero both are replaced: 1920x0
// becomes 1280x720 with the default window size, not 1920x720.
HRESULT Recorder::ClosestMode(HWND, const DXGI_MODE_DESC& wanted, DXGI_MODE_DESC& found)
{
    found = wanted;
    if (found.Width == 0 || found.Height == 0) {
        found.Width = windowWidth;
        found.Height = windowHeight;
    }
    if (found.RefreshRate.Numerator == 0)
        found.RefreshRate = refreshRate;
    if (found.Format == DXGI_FORMAT_UNKNOWN)
        found.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    return S_OK;
}

HRESULT Recorder::WaitForVBlank(HWND)
{
    return S_OK;
}

}  // namespace platform::d3d11
