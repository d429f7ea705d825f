/*
 * Declares the types, constants, interfaces and entry point that code written for Direct3D 11
 * compiles against. The engine obtains an ID3D11Device from D3D11CreateDevice, fills description
 * structs to create objects through it, and binds those objects on an ID3D11DeviceContext. The
 * enumerators carry Direct3D's own numbers, so gaps between them belong to values that are not
 * declared here. The interfaces leave out many of Direct3D's methods, so their virtual tables
 * differ from the system's and callers must be compiled against this header.
 */
#pragma once
// The Direct3D 11 subset the engine calls, at feature level 9_1: the device and its creation
// calls, immediate and deferred contexts with command lists, and the objects they bind.
//
// Shaders are GLSL 3.30 core source passed where bytecode would be, with these conventions:
// - vertex inputs are named after their element, semantic and index: "in vec3 POSITION0;";
// - constant buffer slot n is the std140 block "VS_CB<n>" or "PS_CB<n>";
// - shader-resource slot n is the sampler "PS_TEX<n>", sampled with the sampler state of slot n;
// - the vertex stage writes gl_Position in Direct3D's clip space (depth 0 to w); the stand-in
//   maps it to OpenGL's.

#include "d3d11/dxgi.h"
#include "d3d11/dxgiformat.h"
#include "wintypes/wintypes.h"

using FLOAT = float;
using UINT8 = std::uint8_t;
using LPCSTR = const char*;

// D3D11CreateDevice refuses other driver types with E_INVALIDARG.
enum D3D_DRIVER_TYPE : unsigned { D3D_DRIVER_TYPE_HARDWARE = 1 };
// A caller that passes a list of levels must include this one, or device creation fails.
enum D3D_FEATURE_LEVEL : unsigned { D3D_FEATURE_LEVEL_9_1 = 0x9100 };
// Compared for equality in D3D11CreateDevice.
inline constexpr UINT D3D11_SDK_VERSION = 7;

// The usage decides how contents can change later: UpdateSubresource writes default resources, Map
// writes dynamic buffers, and immutable resources get their contents at creation and are refused
// by both.
enum D3D11_USAGE : unsigned { D3D11_USAGE_DEFAULT = 0, D3D11_USAGE_IMMUTABLE = 1, D3D11_USAGE_DYNAMIC = 2 };

// The bind flags are single bits and can be combined.
inline constexpr UINT D3D11_BIND_VERTEX_BUFFER = 0x1;
inline constexpr UINT D3D11_BIND_INDEX_BUFFER = 0x2;
// A buffer with this flag needs a ByteWidth that is a multiple of 16: 32 is accepted, 20 is
// refused.
inline constexpr UINT D3D11_BIND_CONSTANT_BUFFER = 0x4;
// A texture must carry this flag before CreateShaderResourceView accepts it.
inline constexpr UINT D3D11_BIND_SHADER_RESOURCE = 0x8;
// Needed for a render target view, together with the R8G8B8A8_UNORM format.
inline constexpr UINT D3D11_BIND_RENDER_TARGET = 0x20;
// For textures made by CreateTexture2D this flag and the D24_UNORM_S8_UINT format go together;
// either one without the other is refused.
inline constexpr UINT D3D11_BIND_DEPTH_STENCIL = 0x40;
// A dynamic buffer cannot be created without this flag, and Map tests it again.
inline constexpr UINT D3D11_CPU_ACCESS_WRITE = 0x10000;

// Discard starts a new block whose old contents do not matter. No-overwrite continues in the
// current block, where the caller promises to leave alone the parts that earlier draws read.
enum D3D11_MAP : unsigned { D3D11_MAP_WRITE_DISCARD = 4, D3D11_MAP_WRITE_NO_OVERWRITE = 5 };

enum D3D11_PRIMITIVE_TOPOLOGY : unsigned {
    D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED = 0,
    D3D11_PRIMITIVE_TOPOLOGY_LINELIST = 2,
    D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST = 4,
};

// CreateInputLayout reduces this to a flag on each element that is true for per-instance data.
enum D3D11_INPUT_CLASSIFICATION : unsigned { D3D11_INPUT_PER_VERTEX_DATA = 0, D3D11_INPUT_PER_INSTANCE_DATA = 1 };
// A marker, not an offset: CreateInputLayout replaces it with the end of the previous element in
// the same slot.
inline constexpr UINT D3D11_APPEND_ALIGNED_ELEMENT = 0xFFFFFFFFu;

enum D3D11_FILTER : unsigned { D3D11_FILTER_MIN_MAG_MIP_POINT = 0, D3D11_FILTER_MIN_MAG_MIP_LINEAR = 0x15 };
enum D3D11_TEXTURE_ADDRESS_MODE : unsigned { D3D11_TEXTURE_ADDRESS_WRAP = 1, D3D11_TEXTURE_ADDRESS_CLAMP = 3 };
enum D3D11_COMPARISON_FUNC : unsigned {
    D3D11_COMPARISON_NEVER = 1,
    D3D11_COMPARISON_LESS = 2,
    D3D11_COMPARISON_EQUAL = 3,
    D3D11_COMPARISON_LESS_EQUAL = 4,
    D3D11_COMPARISON_GREATER = 5,
    D3D11_COMPARISON_NOT_EQUAL = 6,
    D3D11_COMPARISON_GREATER_EQUAL = 7,
    D3D11_COMPARISON_ALWAYS = 8,
};
// The largest finite float. As MaxLOD it leaves the range of mip levels without an upper limit.
inline constexpr FLOAT D3D11_FLOAT32_MAX = 3.402823466e+38f;

// CreateRasterizerState answers E_NOTIMPL for other fill modes.
enum D3D11_FILL_MODE : unsigned { D3D11_FILL_SOLID = 3 };
enum D3D11_CULL_MODE : unsigned { D3D11_CULL_NONE = 1, D3D11_CULL_FRONT = 2, D3D11_CULL_BACK = 3 };
enum D3D11_DEPTH_WRITE_MASK : unsigned { D3D11_DEPTH_WRITE_MASK_ZERO = 0, D3D11_DEPTH_WRITE_MASK_ALL = 1 };
// A single operation is enough, since CreateDepthStencilState refuses descriptions that enable the
// stencil test.
enum D3D11_STENCIL_OP : unsigned { D3D11_STENCIL_OP_KEEP = 1 };

enum D3D11_BLEND : unsigned {
    D3D11_BLEND_ZERO = 1,
    D3D11_BLEND_ONE = 2,
    D3D11_BLEND_SRC_COLOR = 3,
    D3D11_BLEND_INV_SRC_COLOR = 4,
    D3D11_BLEND_SRC_ALPHA = 5,
    D3D11_BLEND_INV_SRC_ALPHA = 6,
    D3D11_BLEND_DEST_ALPHA = 7,
    D3D11_BLEND_INV_DEST_ALPHA = 8,
    D3D11_BLEND_DEST_COLOR = 9,
    D3D11_BLEND_INV_DEST_COLOR = 10,
};
enum D3D11_BLEND_OP : unsigned {
    D3D11_BLEND_OP_ADD = 1,
    D3D11_BLEND_OP_SUBTRACT = 2,
    D3D11_BLEND_OP_REV_SUBTRACT = 3,
    D3D11_BLEND_OP_MIN = 4,
    D3D11_BLEND_OP_MAX = 5,
};
// One bit per colour channel; the type matches RenderTargetWriteMask.
inline constexpr UINT8 D3D11_COLOR_WRITE_ENABLE_ALL = 0xF;

// The two clear flags can be combined, and ClearDepthStencilView forwards them as given.
inline constexpr UINT D3D11_CLEAR_DEPTH = 0x1;
inline constexpr UINT D3D11_CLEAR_STENCIL = 0x2;

// Views exist for 2-D textures alone, so each view kind has one dimension, and a description with
// another value is refused.
enum D3D11_SRV_DIMENSION : unsigned { D3D11_SRV_DIMENSION_TEXTURE2D = 4 };
enum D3D11_RTV_DIMENSION : unsigned { D3D11_RTV_DIMENSION_TEXTURE2D = 4 };
enum D3D11_DSV_DIMENSION : unsigned { D3D11_DSV_DIMENSION_TEXTURE2D = 3 };

// ByteWidth must not be zero. The buffer keeps a copy of this struct, which Map and
// UpdateSubresource consult later for usage, access and size.
struct D3D11_BUFFER_DESC {
    UINT ByteWidth;
    D3D11_USAGE Usage;
    UINT BindFlags;
    UINT CPUAccessFlags;
    UINT MiscFlags;
    UINT StructureByteStride;
};

// For a texture the caller passes an array with one entry per mip level. A SysMemPitch of 0 means
// tightly packed rows; any other value must be at least the packed row size. A buffer reads
// pSysMem alone.
struct D3D11_SUBRESOURCE_DATA {
    const void* pSysMem;
    UINT SysMemPitch;
    UINT SysMemSlicePitch;
};

// A MipLevels of 0 asks for the full chain down to 1 by 1, and the texture stores the resulting
// count. Width and Height run from 1 to 16384, while ArraySize and the sample count must be 1.
struct D3D11_TEXTURE2D_DESC {
    UINT Width;
    UINT Height;
    UINT MipLevels;
    UINT ArraySize;
    DXGI_FORMAT Format;
    DXGI_SAMPLE_DESC SampleDesc;
    D3D11_USAGE Usage;
    UINT BindFlags;
    UINT CPUAccessFlags;
    UINT MiscFlags;
};

struct D3D11_TEX2D_SRV {
    UINT MostDetailedMip;
    UINT MipLevels;
};
// A null description asks for the default view. Otherwise Format must be DXGI_FORMAT_UNKNOWN or
// the texture's own, and MostDetailedMip must be 0.
struct D3D11_SHADER_RESOURCE_VIEW_DESC {
    DXGI_FORMAT Format;
    D3D11_SRV_DIMENSION ViewDimension;
    // The union has one member but keeps Direct3D's spelling, so callers can write
    // desc.Texture2D.MostDetailedMip unchanged.
    union {
        D3D11_TEX2D_SRV Texture2D;
    };
};

struct D3D11_TEX2D_RTV {
    UINT MipSlice;
};
// Follows the same format rule as the shader-resource description, with MipSlice 0 as the one
// accepted level.
struct D3D11_RENDER_TARGET_VIEW_DESC {
    DXGI_FORMAT Format;
    D3D11_RTV_DIMENSION ViewDimension;
    union {
        D3D11_TEX2D_RTV Texture2D;
    };
};

struct D3D11_TEX2D_DSV {
    UINT MipSlice;
};
// Besides the format and level rules of the other views, Flags must be 0, which excludes read-only
// depth views.
struct D3D11_DEPTH_STENCIL_VIEW_DESC {
    DXGI_FORMAT Format;
    D3D11_DSV_DIMENSION ViewDimension;
    UINT Flags;
    union {
        D3D11_TEX2D_DSV Texture2D;
    };
};

// SemanticName and SemanticIndex are joined into the input's name, so "TexCoord" with index 1
// feeds the shader input TEXCOORD1. The strings are needed only during CreateInputLayout, which
// stores its own upper-case copy.
struct D3D11_INPUT_ELEMENT_DESC {
    LPCSTR SemanticName;
    UINT SemanticIndex;
    DXGI_FORMAT Format;
    UINT InputSlot;
    UINT AlignedByteOffset;
    D3D11_INPUT_CLASSIFICATION InputSlotClass;
    UINT InstanceDataStepRate;
};

// CreateSamplerState copies this without checking the values.
struct D3D11_SAMPLER_DESC {
    D3D11_FILTER Filter;
    D3D11_TEXTURE_ADDRESS_MODE AddressU;
    D3D11_TEXTURE_ADDRESS_MODE AddressV;
    D3D11_TEXTURE_ADDRESS_MODE AddressW;
    FLOAT MipLODBias;
    UINT MaxAnisotropy;
    D3D11_COMPARISON_FUNC ComparisonFunc;
    FLOAT BorderColor[4];
    FLOAT MinLOD;
    FLOAT MaxLOD;
};

// Wireframe, scissoring, constant depth bias and slope-scaled depth bias lead to E_NOTIMPL.
struct D3D11_RASTERIZER_DESC {
    D3D11_FILL_MODE FillMode;
    D3D11_CULL_MODE CullMode;
    BOOL FrontCounterClockwise;
    INT DepthBias;
    FLOAT DepthBiasClamp;
    FLOAT SlopeScaledDepthBias;
    BOOL DepthClipEnable;
    BOOL ScissorEnable;
    BOOL MultisampleEnable;
    BOOL AntialiasedLineEnable;
};

struct D3D11_DEPTH_STENCILOP_DESC {
    D3D11_STENCIL_OP StencilFailOp;
    D3D11_STENCIL_OP StencilDepthFailOp;
    D3D11_STENCIL_OP StencilPassOp;
    D3D11_COMPARISON_FUNC StencilFunc;
};

// StencilEnable must be false, so the masks and the two face descriptions are stored without a
// test to apply them to.
struct D3D11_DEPTH_STENCIL_DESC {
    BOOL DepthEnable;
    D3D11_DEPTH_WRITE_MASK DepthWriteMask;
    D3D11_COMPARISON_FUNC DepthFunc;
    BOOL StencilEnable;
    UINT8 StencilReadMask;
    UINT8 StencilWriteMask;
    D3D11_DEPTH_STENCILOP_DESC FrontFace;
    D3D11_DEPTH_STENCILOP_DESC BackFace;
};

struct D3D11_RENDER_TARGET_BLEND_DESC {
    BOOL BlendEnable;
    D3D11_BLEND SrcBlend;
    D3D11_BLEND DestBlend;
    D3D11_BLEND_OP BlendOp;
    D3D11_BLEND SrcBlendAlpha;
    D3D11_BLEND DestBlendAlpha;
    D3D11_BLEND_OP BlendOpAlpha;
    UINT8 RenderTargetWriteMask;
};

// IndependentBlendEnable must be false, and in that case Direct3D takes RenderTarget[0] for all
// targets.
struct D3D11_BLEND_DESC {
    BOOL AlphaToCoverageEnable;
    BOOL IndependentBlendEnable;
    D3D11_RENDER_TARGET_BLEND_DESC RenderTarget[8];
};

// pData is the start of the block that Unmap will submit, so writes have to end before Unmap.
struct D3D11_MAPPED_SUBRESOURCE {
    void* pData;
    UINT RowPitch;
    UINT DepthPitch;
};

// Given in pixels from the top left corner of the target, with the depth range normally from 0 to
// 1.
struct D3D11_VIEWPORT {
    FLOAT TopLeftX;
    FLOAT TopLeftY;
    FLOAT Width;
    FLOAT Height;
    FLOAT MinDepth;
    FLOAT MaxDepth;
};

// The far edges are exclusive: left 4 and right 12 cover 8 units. A box on a texture counts pixels
// of the chosen level, while a box on a buffer counts bytes in left and right.
struct D3D11_BOX {
    UINT left;
    UINT top;
    UINT front;
    UINT right;
    UINT bottom;
    UINT back;
};

// These interfaces add no methods; they give the pointers distinct types. The implementation turns
// them back into its concrete classes through As.
struct ID3D11DeviceChild : IUnknown {};
// The common base lets Map and UpdateSubresource accept buffers and textures alike and tell them
// apart at run time.
struct ID3D11Resource : ID3D11DeviceChild {};
struct ID3D11Buffer : ID3D11Resource {};
struct ID3D11Texture2D : ID3D11Resource {};
struct ID3D11View : ID3D11DeviceChild {};
struct ID3D11ShaderResourceView : ID3D11View {};
struct ID3D11RenderTargetView : ID3D11View {};
struct ID3D11DepthStencilView : ID3D11View {};
struct ID3D11VertexShader : ID3D11DeviceChild {};
struct ID3D11PixelShader : ID3D11DeviceChild {};
struct ID3D11InputLayout : ID3D11DeviceChild {};
struct ID3D11SamplerState : ID3D11DeviceChild {};
struct ID3D11RasterizerState : ID3D11DeviceChild {};
struct ID3D11DepthStencilState : ID3D11DeviceChild {};
struct ID3D11BlendState : ID3D11DeviceChild {};
struct ID3D11CommandList : ID3D11DeviceChild {};
// Parameter types only: the engine passes none.
struct ID3D11ClassLinkage;
struct ID3D11ClassInstance;

// Most methods return nothing, so invalid arguments there have no visible result; Map and
// FinishCommandList are the two that report an HRESULT.
struct ID3D11DeviceContext : ID3D11DeviceChild {
    virtual void VSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers) = 0;
    virtual void PSSetShaderResources(UINT startSlot, UINT count, ID3D11ShaderResourceView* const* views) = 0;
    virtual void PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const* instances, UINT count) = 0;
    virtual void PSSetSamplers(UINT startSlot, UINT count, ID3D11SamplerState* const* samplers) = 0;
    virtual void VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const* instances, UINT count) = 0;
    virtual void DrawIndexed(UINT indexCount, UINT startIndexLocation, INT baseVertexLocation) = 0;
    virtual HRESULT Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP mapType, UINT mapFlags,
                        D3D11_MAPPED_SUBRESOURCE* mapped) = 0;
    virtual void Unmap(ID3D11Resource* resource, UINT subresource) = 0;
    virtual void PSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers) = 0;
    virtual void IASetInputLayout(ID3D11InputLayout* layout) = 0;
    virtual void IASetVertexBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers, const UINT* strides,
                                    const UINT* offsets) = 0;
    virtual void IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset) = 0;
    virtual void DrawIndexedInstanced(UINT indexCountPerInstance, UINT instanceCount, UINT startIndexLocation,
                                      INT baseVertexLocation, UINT startInstanceLocation) = 0;
    virtual void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) = 0;
    virtual void OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views,
                                    ID3D11DepthStencilView* depthStencilView) = 0;
    virtual void OMSetBlendState(ID3D11BlendState* state, const FLOAT blendFactor[4], UINT sampleMask) = 0;
    virtual void OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencilRef) = 0;
    virtual void RSSetState(ID3D11RasterizerState* state) = 0;
    virtual void RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports) = 0;
    virtual void UpdateSubresource(ID3D11Resource* resource, UINT subresource, const D3D11_BOX* box, const void* data,
                                   UINT rowPitch, UINT depthPitch) = 0;
    virtual void ClearRenderTargetView(ID3D11RenderTargetView* view, const FLOAT color[4]) = 0;
    virtual void ClearDepthStencilView(ID3D11DepthStencilView* view, UINT clearFlags, FLOAT depth, UINT8 stencil) = 0;
    // The flag chooses what is bound afterwards: true brings back the bindings from before the
    // call, false leaves the cleared state.
    virtual void ExecuteCommandList(ID3D11CommandList* commandList, BOOL restoreContextState) = 0;
    virtual void OMGetRenderTargets(UINT count, ID3D11RenderTargetView** views,
                                    ID3D11DepthStencilView** depthStencilView) = 0;
    virtual void ClearState() = 0;
    virtual void Flush() = 0;
    // Meant for deferred contexts; the immediate one answers DXGI_ERROR_INVALID_CALL.
    virtual HRESULT FinishCommandList(BOOL restoreDeferredContextState, ID3D11CommandList** commandList) = 0;
};

// On success a creation method passes one reference to the caller, who has to release it.
struct ID3D11Device : IUnknown {
    virtual HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                                 ID3D11Buffer** buffer) = 0;
    virtual HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                                    ID3D11Texture2D** texture) = 0;
    virtual HRESULT CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                             ID3D11ShaderResourceView** view) = 0;
    virtual HRESULT CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                           ID3D11RenderTargetView** view) = 0;
    virtual HRESULT CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                           ID3D11DepthStencilView** view) = 0;
    // shaderBytecode is the vertex shader's source text, which is searched for inputs that no
    // element feeds.
    virtual HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* shaderBytecode,
                                      SIZE_T bytecodeLength, ID3D11InputLayout** layout) = 0;
    // The source is measured by length and needs no terminating null.
    virtual HRESULT CreateVertexShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                                       ID3D11VertexShader** shader) = 0;
    virtual HRESULT CreatePixelShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                                      ID3D11PixelShader** shader) = 0;
    virtual HRESULT CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state) = 0;
    virtual HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** state) = 0;
    virtual HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state) = 0;
    virtual HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state) = 0;
    virtual HRESULT CreateDeferredContext(UINT flags, ID3D11DeviceContext** context) = 0;
    virtual void GetImmediateContext(ID3D11DeviceContext** context) = 0;
};

// These ids are not the ones Direct3D publishes, so a request must use these constants to be
// recognised.
inline constexpr IID IID_ID3D11Device = {0x0D3D1001, 0, 0, {0x0D, 0x3D, 0x11, 0, 0, 0, 0, 1}};
inline constexpr IID IID_ID3D11Texture2D = {0x0D3D1004, 0, 0, {0x0D, 0x3D, 0x11, 0, 0, 0, 0, 4}};

// The out pointers are optional. The adapter and flags have no influence on the device, and
// software must be null.
HRESULT D3D11CreateDevice(IDXGIAdapter1* adapter, D3D_DRIVER_TYPE driverType, HMODULE software, UINT flags,
                          const D3D_FEATURE_LEVEL* featureLevels, UINT featureLevelCount, UINT sdkVersion,
                          ID3D11Device** device, D3D_FEATURE_LEVEL* featureLevel,
                          ID3D11DeviceContext** immediateContext);
