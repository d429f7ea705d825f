/*
 * Creates the device and the objects made from it. A typical creation method clears its out
 * pointer, returns early if the backend's Check gives anything but S_OK, validates the
 * description, fills a new object and ends in Publish, which announces the object to the backend
 * and hands it over. Device, Adapter and Factory form a chain through GetParent that ends in
 * CreateSwapChain. D3D11CreateDevice is the entry point and needs an installed backend, which the
 * device then shares with the objects it creates.
 */
#include "d3d11/device.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>

#include "d3d11/glsl.h"
#include "d3d11/swapchain.h"
#include "user32/start_steps.h"

namespace platform::d3d11 {

namespace {

// The last step of a creation. The object must be completely filled in, because the backend
// receives it here. If the backend fails, the object's reference is released and *out keeps the
// null its caller wrote; otherwise that reference passes to the caller. Success codes other than
// S_OK are reported as S_OK.
template <class T, class Interface>
HRESULT Publish(T* object, Interface** out)
{
    if (const HRESULT hr = object->backend->Created(*object); FAILED(hr)) {
        object->Release();
        return hr;
    }
    *out = object;
    return S_OK;
}

// What a view's description asks for, when it has one.
struct ViewRequest {
    DXGI_FORMAT format;
    bool wholeFirstLevel;  // a 2-D view of the texture's first level, without flags
};

// The views' shared opening: the out pointer cleared, the injected failure, a 2-D texture that
// fits the view and a description that agrees with it; then the view is made and published.
template <class View, class Interface>
HRESULT CreateView(const std::shared_ptr<Backend>& backend, const char* call, ID3D11Resource* resource,
                   bool (*fits)(const D3D11_TEXTURE2D_DESC&), const std::optional<ViewRequest>& request,
                   Interface** view)
{
    if (!view)
        return E_INVALIDARG;
    *view = nullptr;
    if (const HRESULT hr = backend->Check(call); hr != S_OK)
        return hr;
    // A resource that is not a 2-D texture gives null and is refused together with one that does
    // not fit.
    Texture2D* texture = As<Texture2D>(resource);
    if (!texture || !fits(texture->desc))
        return E_INVALIDARG;
    // A description may name the texture's own format or none, and only the whole first level.
    if (request && ((request->format != DXGI_FORMAT_UNKNOWN && request->format != texture->desc.Format) ||
                    !request->wholeFirstLevel))
        return E_INVALIDARG;
    auto* object = new View(backend);
    // Set before Publish, so the backend is told about a view that already knows its texture.
    object->texture = texture;
    return Publish(object, view);
}

// RowPitch returns 0 for formats without a texture layout, so asking for a single pixel is enough.
bool TextureFormat(DXGI_FORMAT format)
{
    return RowPitch(format, 1) != 0;
}

// These formats store blocks of 4 by 4 pixels, which is why CreateTexture2D wants multiples of 4
// for them.
bool Compressed(DXGI_FORMAT format)
{
    return format == DXGI_FORMAT_BC1_UNORM || format == DXGI_FORMAT_BC2_UNORM || format == DXGI_FORMAT_BC3_UNORM;
}

// Counts the levels down to 1 by 1, with the shorter side waiting at 1. A 256 by 64 texture has 9:
// after 4 by 1 come 2 by 1 and 1 by 1. Zero sizes also end the loop, so the caller may validate
// them afterwards.
UINT FullMipCount(UINT width, UINT height)
{
    UINT levels = 1;
    while ((width | height) > 1) {
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
        ++levels;
    }
    return levels;
}

std::string Upper(std::string_view text)
{
    std::string result(text);
    // The cast to unsigned char is required, because toupper is undefined for negative values
    // other than EOF.
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// The end of the GetParent chain, where swap chains are made. It shares ownership of the backend
// and can therefore outlive the device it was reached from.
class Factory final : public Object<IDXGIFactory1> {
public:
    explicit Factory(std::shared_ptr<Backend> owner) : m_backend(std::move(owner)) {}

    HRESULT GetParent(REFIID, void** parent) override
    {
        if (parent)
            *parent = nullptr;
        return E_NOINTERFACE;
    }

    HRESULT MakeWindowAssociation(HWND window, UINT) override
    {
        if (const HRESULT hr = m_backend->Check("MakeWindowAssociation"); hr != S_OK)
            return hr;
        // The stand-in never watches a window's messages, so there is nothing to switch off.
        return window ? S_OK : DXGI_ERROR_INVALID_CALL;
    }

    HRESULT CreateSwapChain(IUnknown* device, DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** swapChain) override
    {
        if (!swapChain)
            return E_POINTER;
        *swapChain = nullptr;
        if (const HRESULT hr = m_backend->Check("CreateSwapChain"); hr != S_OK)
            return hr;
        ID3D11Device* d3dDevice = nullptr;
        // The device arrives as a plain IUnknown, so it has to prove through QueryInterface that
        // it is an ID3D11Device. The null tests come first and keep the call from being made
        // without a device.
        if (!device || !desc || FAILED(device->QueryInterface(IID_ID3D11Device, reinterpret_cast<void**>(&d3dDevice))))
            return DXGI_ERROR_INVALID_CALL;
        // Adopt takes over the reference that QueryInterface added, so it is given back when owner
        // leaves scope, also on failure. The cast relies on Device being the class behind this
        // interface id.
        auto owner = ComPtr<Device>::Adopt(static_cast<Device*>(d3dDevice));
        const HRESULT created = SwapChain::Create(owner, *desc, swapChain);
        // The start step is reported only once a swap chain really exists.
        if (SUCCEEDED(created))
            PassStartStep(StartStep::kSwapChainCreated);
        return created;
    }

protected:
    // Answers for the interface itself and its DXGI base with the same pointer, and leaves other
    // ids to Object.
    void* Find(REFIID iid) override
    {
        if (iid == IID_IDXGIFactory1 || iid == IID_IDXGIObject)
            return static_cast<IDXGIFactory1*>(this);
        return Object::Find(iid);
    }

private:
    std::shared_ptr<Backend> m_backend;
};

// The middle link between device and factory. Each successful GetParent makes a new Factory on the
// same backend, so two calls return different objects.
class Adapter final : public Object<IDXGIAdapter1> {
public:
    explicit Adapter(std::shared_ptr<Backend> owner) : m_backend(std::move(owner)) {}

    HRESULT GetParent(REFIID iid, void** parent) override
    {
        if (!parent)
            return E_POINTER;
        *parent = nullptr;
        if (const HRESULT hr = m_backend->Check("GetParent"); hr != S_OK)
            return hr;
        if (!(iid == IID_IDXGIFactory1))
            return E_NOINTERFACE;
        *parent = static_cast<IDXGIFactory1*>(new Factory(m_backend));
        return S_OK;
    }

protected:
    void* Find(REFIID iid) override
    {
        if (iid == IID_IDXGIAdapter1 || iid == IID_IDXGIObject)
            return static_cast<IDXGIAdapter1*>(this);
        return Object::Find(iid);
    }

private:
    std::shared_ptr<Backend> m_backend;
};

}  // namespace

// The context gets the member, not owner, which has already been moved from. It is adopted with
// the reference it was created with and does not go through Publish, so the backend's Created is
// not called for it.
Device::Device(std::shared_ptr<Backend> owner) : backend(std::move(owner))
{
    m_immediate = ComPtr<Context>::Adopt(new Context(backend, true));
}

Device::~Device() = default;

// Two interface families meet in this class, so the casts matter: the caller reads the void
// pointer as the interface it asked for, and the two bases lie at different addresses. IUnknown
// goes through ID3D11Device, which gives a stable identity pointer.
HRESULT Device::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_ID3D11Device) {
        *object = static_cast<ID3D11Device*>(this);
    } else if (iid == IID_IDXGIDevice1 || iid == IID_IDXGIObject) {
        // Only the DXGI side consults the backend; asking for the device interface itself bypasses
        // Check.
        if (const HRESULT hr = backend->Check("QueryInterface"); hr != S_OK)
            return hr;
        *object = static_cast<IDXGIDevice1*>(this);
    } else {
        return E_NOINTERFACE;
    }
    // Reached only when a pointer was stored, so a refused request leaves the count alone.
    AddRef();
    return S_OK;
}

ULONG Device::AddRef()
{
    return m_references.fetch_add(1) + 1;
}

ULONG Device::Release()
{
    // The count is taken from the atomic operation itself. Reading it again could let two threads
    // both see zero, or touch a device that is already deleted.
    const ULONG left = m_references.fetch_sub(1) - 1;
    if (left == 0)
        delete this;
    return left;
}

// Hands out a new Adapter on each success; from there GetParent leads on to the factory.
HRESULT Device::GetParent(REFIID iid, void** parent)
{
    if (!parent)
        return E_POINTER;
    *parent = nullptr;
    if (const HRESULT hr = backend->Check("GetParent"); hr != S_OK)
        return hr;
    if (!(iid == IID_IDXGIAdapter1))
        return E_NOINTERFACE;
    *parent = static_cast<IDXGIAdapter1*>(new Adapter(backend));
    return S_OK;
}

HRESULT Device::CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                             ID3D11Buffer** buffer)
{
    if (!desc || !buffer)
        return E_INVALIDARG;
    *buffer = nullptr;
    if (const HRESULT hr = backend->Check("CreateBuffer"); hr != S_OK)
        return hr;
    const bool hasData = initialData && initialData->pSysMem;
    // Rejects an empty buffer, an immutable one without contents, a dynamic one the CPU cannot
    // write, and a constant buffer whose size is not a multiple of 16.
    if (desc->ByteWidth == 0 || (desc->Usage == D3D11_USAGE_IMMUTABLE && !hasData) ||
        (desc->Usage == D3D11_USAGE_DYNAMIC && !(desc->CPUAccessFlags & D3D11_CPU_ACCESS_WRITE)) ||
        ((desc->BindFlags & D3D11_BIND_CONSTANT_BUFFER) && desc->ByteWidth % 16 != 0))
        return E_INVALIDARG;
    auto* object = new Buffer(backend);
    object->desc = *desc;
    // The contents are copied, so the caller's memory is free after the call. Exactly ByteWidth
    // bytes are read from it.
    if (hasData) {
        const auto* bytes = static_cast<const std::uint8_t*>(initialData->pSysMem);
        object->initial = std::make_shared<Bytes>(bytes, bytes + desc->ByteWidth);
    }
    return Publish(object, buffer);
}

HRESULT Device::CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                                ID3D11Texture2D** texture)
{
    if (!desc || !texture)
        return E_INVALIDARG;
    *texture = nullptr;
    if (const HRESULT hr = backend->Check("CreateTexture2D"); hr != S_OK)
        return hr;
    // Works on a copy, because the mip count may be filled in and the caller's description is
    // const.
    D3D11_TEXTURE2D_DESC d = *desc;
    if (d.MipLevels == 0)
        d.MipLevels = FullMipCount(d.Width, d.Height);
    // Compared with the depth bind flag below, so that a depth format and depth binding occur only
    // together.
    const bool depth = d.Format == DXGI_FORMAT_D24_UNORM_S8_UINT;
    // The mip count is checked against the full chain: a 256 by 64 texture may have up to 9
    // levels. Dynamic textures are refused, so later changes go through UpdateSubresource.
    if (d.Width == 0 || d.Height == 0 || d.Width > 16384 || d.Height > 16384 || d.ArraySize != 1 ||
        d.SampleDesc.Count != 1 || !TextureFormat(d.Format) || d.MipLevels > FullMipCount(d.Width, d.Height) ||
        (Compressed(d.Format) && (d.Width % 4 != 0 || d.Height % 4 != 0)) ||
        (depth != ((d.BindFlags & D3D11_BIND_DEPTH_STENCIL) != 0)) || d.Usage == D3D11_USAGE_DYNAMIC ||
        (d.Usage == D3D11_USAGE_IMMUTABLE && !(initialData && initialData->pSysMem)))
        return E_INVALIDARG;
    auto* object = new Texture2D(backend);
    object->desc = d;
    if (initialData) {
        for (UINT mip = 0; mip < d.MipLevels; ++mip) {
            // The caller's array must have an entry for each level, including when MipLevels was
            // given as 0 and the count was worked out here.
            const D3D11_SUBRESOURCE_DATA& source = initialData[mip];
            const UINT width = std::max(1u, d.Width >> mip), height = std::max(1u, d.Height >> mip);
            const UINT pitch = RowPitch(d.Format, width), rows = RowCount(d.Format, height);
            // A pitch of 0 stands for packed rows. For packed rows of 40 bytes, 0 becomes 40, 64
            // is used as it is, and 32 is refused below.
            const UINT sourcePitch = source.SysMemPitch ? source.SysMemPitch : pitch;
            if (!source.pSysMem || sourcePitch < pitch) {
                // The object is not published yet, so it has to be released here along with the
                // levels copied so far.
                object->Release();
                return E_INVALIDARG;
            }
            // Each level is stored without row padding, in mip order, so initial[mip] belongs to
            // that level.
            Bytes& image = object->initial.emplace_back(static_cast<std::size_t>(pitch) * rows);
            const auto* bytes = static_cast<const std::uint8_t*>(source.pSysMem);
            for (UINT row = 0; row < rows; ++row)
                std::memcpy(image.data() + static_cast<std::size_t>(row) * pitch,
                            bytes + static_cast<std::size_t>(row) * sourcePitch, pitch);
        }
    }
    return Publish(object, texture);
}

// Makes a texture for code inside this layer. It skips Check and the description tests, so the
// caller must pass a valid description with an explicit mip count. On failure texture keeps its
// former value.
HRESULT Device::MakeTexture(const D3D11_TEXTURE2D_DESC& desc, ComPtr<Texture2D>& texture)
{
    auto* object = new Texture2D(backend);
    object->desc = desc;
    if (const HRESULT hr = backend->Created(*object); FAILED(hr)) {
        object->Release();
        return hr;
    }
    texture = ComPtr<Texture2D>::Adopt(object);
    return S_OK;
}

HRESULT Device::CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                         ID3D11ShaderResourceView** view)
{
    // The lambda captures nothing, which lets it convert to the function pointer that CreateView
    // takes.
    const auto fits = [](const D3D11_TEXTURE2D_DESC& t) { return (t.BindFlags & D3D11_BIND_SHADER_RESOURCE) != 0; };
    return CreateView<ShaderResourceView>(
        backend, "CreateShaderResourceView", resource, fits,
        desc ? std::optional<ViewRequest>({desc->Format, desc->ViewDimension == D3D11_SRV_DIMENSION_TEXTURE2D &&
                                                             desc->Texture2D.MostDetailedMip == 0})
             : std::nullopt,
        view);
}

HRESULT Device::CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                       ID3D11RenderTargetView** view)
{
    // The format is fixed as well as the bind flag, so a texture in another format cannot become a
    // render target.
    const auto fits = [](const D3D11_TEXTURE2D_DESC& t) {
        return (t.BindFlags & D3D11_BIND_RENDER_TARGET) && t.Format == DXGI_FORMAT_R8G8B8A8_UNORM;
    };
    return CreateView<RenderTargetView>(
        backend, "CreateRenderTargetView", resource, fits,
        desc ? std::optional<ViewRequest>({desc->Format, desc->ViewDimension == D3D11_RTV_DIMENSION_TEXTURE2D &&
                                                             desc->Texture2D.MipSlice == 0})
             : std::nullopt,
        view);
}

HRESULT Device::CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                       ID3D11DepthStencilView** view)
{
    // Testing the format is enough here, as CreateTexture2D accepts it only with the depth bind
    // flag.
    const auto fits = [](const D3D11_TEXTURE2D_DESC& t) { return t.Format == DXGI_FORMAT_D24_UNORM_S8_UINT; };
    return CreateView<DepthStencilView>(
        backend, "CreateDepthStencilView", resource, fits,
        desc ? std::optional<ViewRequest>({desc->Format, desc->ViewDimension == D3D11_DSV_DIMENSION_TEXTURE2D &&
                                                             desc->Flags == 0 && desc->Texture2D.MipSlice == 0})
             : std::nullopt,
        view);
}

HRESULT Device::CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* shaderBytecode,
                                  SIZE_T bytecodeLength, ID3D11InputLayout** layout)
{
    if (!layout)
        return E_INVALIDARG;
    *layout = nullptr;
    if (const HRESULT hr = backend->Check("CreateInputLayout"); hr != S_OK)
        return hr;
    if (!elements || count == 0 || !shaderBytecode || bytecodeLength == 0)
        return E_INVALIDARG;
    auto* object = new InputLayout(backend);
    // Holds for each slot the byte just after its latest element; this is where an appended
    // element goes.
    std::array<UINT, kSlots> ends = {};
    for (UINT i = 0; i < count; ++i) {
        const D3D11_INPUT_ELEMENT_DESC& e = elements[i];
        const UINT size = VertexFormatSize(e.Format);
        // The slot test has to precede the use of ends, which has kSlots entries.
        if (!e.SemanticName || size == 0 || e.InputSlot >= kSlots) {
            object->Release();
            return E_INVALIDARG;
        }
        // Elements of 12 and 8 bytes appended to one slot land at 0 and 12, and the next would
        // start at 20. An explicit offset moves the end too: 4 bytes placed at 32 make the
        // following appended element start at 36.
        const UINT offset =
            e.AlignedByteOffset == D3D11_APPEND_ALIGNED_ELEMENT ? ends[e.InputSlot] : e.AlignedByteOffset;
        ends[e.InputSlot] = offset + size;
        // The name is stored in upper case with its index, so "position" with index 0 becomes
        // POSITION0.
        object->elements.push_back({Upper(e.SemanticName) + std::to_string(e.SemanticIndex), e.Format, e.InputSlot,
                                    offset, e.InputSlotClass == D3D11_INPUT_PER_INSTANCE_DATA, e.InstanceDataStepRate});
    }
    // Every input of the vertex shader must be fed by an element.
    const std::string_view source(static_cast<const char*>(shaderBytecode), bytecodeLength);
    // Both sides are compared in upper case, so the case of a shader input does not matter.
    // Elements without a matching input are allowed.
    for (const std::string& input : VertexInputs(source)) {
        const std::string wanted = Upper(input);
        if (std::none_of(object->elements.begin(), object->elements.end(),
                         [&](const InputElement& e) { return e.name == wanted; })) {
            object->Release();
            return E_INVALIDARG;
        }
    }
    return Publish(object, layout);
}

HRESULT Device::CreateVertexShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage*,
                                   ID3D11VertexShader** shader)
{
    if (!shader)
        return E_INVALIDARG;
    *shader = nullptr;
    if (const HRESULT hr = backend->Check("CreateVertexShader"); hr != S_OK)
        return hr;
    if (!bytecode || length == 0)
        return E_INVALIDARG;
    auto* object = new VertexShader(backend);
    // The text is copied by length. Nothing is parsed here, so a source error can only surface in
    // the backend.
    object->source.assign(static_cast<const char*>(bytecode), length);
    return Publish(object, shader);
}

HRESULT Device::CreatePixelShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage*, ID3D11PixelShader** shader)
{
    if (!shader)
        return E_INVALIDARG;
    *shader = nullptr;
    if (const HRESULT hr = backend->Check("CreatePixelShader"); hr != S_OK)
        return hr;
    if (!bytecode || length == 0)
        return E_INVALIDARG;
    // Follows the same steps as the vertex shader but makes a distinct type, which lets the
    // contexts bind each to its own stage.
    auto* object = new PixelShader(backend);
    object->source.assign(static_cast<const char*>(bytecode), length);
    return Publish(object, shader);
}

HRESULT Device::CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state)
{
    if (!desc || !state)
        return E_INVALIDARG;
    *state = nullptr;
    if (const HRESULT hr = backend->Check("CreateBlendState"); hr != S_OK)
        return hr;
    // One render target without alpha to coverage is all the system draws with.
    if (desc->AlphaToCoverageEnable || desc->IndependentBlendEnable)
        return E_NOTIMPL;
    auto* object = new BlendState(backend);
    // The whole description is copied, so the caller's struct need not outlive the call.
    object->desc = *desc;
    return Publish(object, state);
}

HRESULT Device::CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** state)
{
    if (!desc || !state)
        return E_INVALIDARG;
    *state = nullptr;
    if (const HRESULT hr = backend->Check("CreateDepthStencilState"); hr != S_OK)
        return hr;
    // Depth testing alone is supported; a description that enables the stencil is refused instead
    // of being silently ignored.
    if (desc->StencilEnable)
        return E_NOTIMPL;
    auto* object = new DepthStencilState(backend);
    object->desc = *desc;
    return Publish(object, state);
}

HRESULT Device::CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state)
{
    if (!desc || !state)
        return E_INVALIDARG;
    *state = nullptr;
    if (const HRESULT hr = backend->Check("CreateRasterizerState"); hr != S_OK)
        return hr;
    // Culling, winding and the remaining fields are not tested but stay available to the backend
    // in the copied description.
    if (desc->FillMode != D3D11_FILL_SOLID || desc->ScissorEnable || desc->DepthBias != 0 ||
        desc->SlopeScaledDepthBias != 0)
        return E_NOTIMPL;
    auto* object = new RasterizerState(backend);
    object->desc = *desc;
    return Publish(object, state);
}

HRESULT Device::CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state)
{
    if (!desc || !state)
        return E_INVALIDARG;
    *state = nullptr;
    if (const HRESULT hr = backend->Check("CreateSamplerState"); hr != S_OK)
        return hr;
    // No field is validated, so the description reaches the backend as the caller wrote it.
    auto* object = new SamplerState(backend);
    object->desc = *desc;
    return Publish(object, state);
}

HRESULT Device::CreateDeferredContext(UINT flags, ID3D11DeviceContext** context)
{
    if (!context)
        return E_INVALIDARG;
    *context = nullptr;
    if (const HRESULT hr = backend->Check("CreateDeferredContext"); hr != S_OK)
        return hr;
    if (flags != 0)
        return E_INVALIDARG;
    // Unlike the device's own immediate context, a deferred one is announced to the backend. Each
    // call gives a separate context with its own state and recorded commands.
    return Publish(new Context(backend, false), context);
}

// The temporary pointer adds a reference and Detach passes it on, so the caller releases its own
// while the device keeps m_immediate.
void Device::GetImmediateContext(ID3D11DeviceContext** context)
{
    if (context)
        *context = ComPtr<Context>(m_immediate).Detach();
}

}  // namespace platform::d3d11

HRESULT D3D11CreateDevice(IDXGIAdapter1*, D3D_DRIVER_TYPE driverType, HMODULE software, UINT,
                          const D3D_FEATURE_LEVEL* featureLevels, UINT featureLevelCount, UINT sdkVersion,
                          ID3D11Device** device, D3D_FEATURE_LEVEL* featureLevel,
                          ID3D11DeviceContext** immediateContext)
{
    using namespace platform::d3d11;
    // Cleared before the checks, so a failed call leaves both optional out pointers null.
    if (device)
        *device = nullptr;
    if (immediateContext)
        *immediateContext = nullptr;
    if (driverType != D3D_DRIVER_TYPE_HARDWARE || software || sdkVersion != D3D11_SDK_VERSION)
        return E_INVALIDARG;
    // Without a list any level is acceptable. With one, 9_1 has to be in it, wherever it stands; a
    // list of count 0 fails.
    if (featureLevels && std::find(featureLevels, featureLevels + featureLevelCount, D3D_FEATURE_LEVEL_9_1) ==
                             featureLevels + featureLevelCount)
        return E_INVALIDARG;
    // The backend has to be installed before this call, or device creation reports that the system
    // is unsupported.
    std::shared_ptr<Backend> backend = InstalledBackend();
    if (!backend)
        return DXGI_ERROR_UNSUPPORTED;
    if (const HRESULT hr = backend->Check("D3D11CreateDevice"); hr != S_OK)
        return hr;
    // Written after the last check that can fail, so on an error the caller's value is untouched.
    if (featureLevel)
        *featureLevel = D3D_FEATURE_LEVEL_9_1;
    auto* created = new Device(std::move(backend));
    // Has to run before the device may be released below. The context then has its own reference
    // and survives on the shared backend, even if the caller wanted no device.
    if (immediateContext)
        created->GetImmediateContext(immediateContext);
    // The reference from creation goes to the caller; when no device was asked for, it is given up
    // and the device is deleted.
    if (device)
        *device = created;
    else
        created->Release();
    return S_OK;
}
