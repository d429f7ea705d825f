/*
 * Declares the constants, plain structs and pure interfaces through which a window's swap chain is
 * made and driven. A caller climbs from the device with GetParent, once to the adapter and again
 * to the factory, then fills in a DXGI_SWAP_CHAIN_DESC and passes it to CreateSwapChain. The swap
 * chain in turn gives out its buffers and the output that shows it. There is no behaviour here:
 * the classes that implement the interfaces supply it.
 */
#pragma once
// The DXGI 1.1 subset the engine calls: the device -> adapter -> factory parent chain, the
// swap chain of a window and the output that shows it.

#include "d3d11/dxgiformat.h"
#include "wintypes/wintypes.h"

// HRESULT is signed, so the cast turns these values, whose top bit is set, into negative numbers,
// which is what marks them as failures.
inline constexpr HRESULT DXGI_ERROR_INVALID_CALL = static_cast<HRESULT>(0x887A0001u);
inline constexpr HRESULT DXGI_ERROR_NOT_FOUND = static_cast<HRESULT>(0x887A0002u);
inline constexpr HRESULT DXGI_ERROR_UNSUPPORTED = static_cast<HRESULT>(0x887A0004u);
inline constexpr HRESULT DXGI_ERROR_DEVICE_REMOVED = static_cast<HRESULT>(0x887A0005u);
inline constexpr HRESULT DXGI_ERROR_NOT_CURRENTLY_AVAILABLE = static_cast<HRESULT>(0x887A0022u);
// The top bit is clear in the two status codes, so they count as success. A test for failure alone
// lets them through; they have to be compared by value.
inline constexpr HRESULT DXGI_STATUS_OCCLUDED = static_cast<HRESULT>(0x087A0001u);
inline constexpr HRESULT DXGI_STATUS_MODE_CHANGE_IN_PROGRESS = static_cast<HRESULT>(0x087A0008u);

// A fraction, so that rates which aren't whole can be given exactly: 60000 over 1001 is about
// 59.94 Hz.
struct DXGI_RATIONAL {
    UINT Numerator;
    UINT Denominator;
};

enum DXGI_MODE_SCANLINE_ORDER : unsigned { DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED = 0 };
enum DXGI_MODE_SCALING : unsigned { DXGI_MODE_SCALING_UNSPECIFIED = 0 };

struct DXGI_MODE_DESC {
    UINT Width;
    UINT Height;
    DXGI_RATIONAL RefreshRate;
    DXGI_FORMAT Format;
    DXGI_MODE_SCANLINE_ORDER ScanlineOrdering;
    DXGI_MODE_SCALING Scaling;
};

struct DXGI_SAMPLE_DESC {
    UINT Count;
    UINT Quality;
};

using DXGI_USAGE = UINT;
inline constexpr DXGI_USAGE DXGI_USAGE_RENDER_TARGET_OUTPUT = 0x20;

enum DXGI_SWAP_EFFECT : unsigned { DXGI_SWAP_EFFECT_DISCARD = 0 };
// Belongs in the swap chain's Flags. DXGI_MWA_NO_ALT_ENTER is also 2 but goes to
// MakeWindowAssociation; both are plain UINTs, so the compiler won't notice a mix-up.
inline constexpr UINT DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH = 2;

struct DXGI_SWAP_CHAIN_DESC {
    DXGI_MODE_DESC BufferDesc;
    DXGI_SAMPLE_DESC SampleDesc;
    DXGI_USAGE BufferUsage;
    UINT BufferCount;
    HWND OutputWindow;
    // The opposite sense to the fullscreen argument of SetFullscreenState.
    BOOL Windowed;
    DXGI_SWAP_EFFECT SwapEffect;
    UINT Flags;
};

// Separate bits, so the two can be combined: 1 | 2 passes 3.
inline constexpr UINT DXGI_MWA_NO_WINDOW_CHANGES = 1;
inline constexpr UINT DXGI_MWA_NO_ALT_ENTER = 2;

struct IDXGIObject : IUnknown {
    // The void** carries no type, so riid must name the interface that the caller's pointer is
    // declared as; a mismatch compiles all the same. GetDevice and GetBuffer work under the same
    // rule.
    virtual HRESULT GetParent(REFIID riid, void** parent) = 0;
};

struct IDXGIDeviceSubObject : IDXGIObject {
    virtual HRESULT GetDevice(REFIID riid, void** device) = 0;
};

// These add nothing to IDXGIObject, but being types of their own lets each have its own IID.
struct IDXGIDevice1 : IDXGIObject {};
struct IDXGIAdapter1 : IDXGIObject {};

struct IDXGIOutput : IDXGIObject {
    // The display mode nearest to the request; fields left 0 in the request are free.
    virtual HRESULT FindClosestMatchingMode(const DXGI_MODE_DESC* modeToMatch, DXGI_MODE_DESC* closestMatch,
                                            IUnknown* concernedDevice) = 0;
    virtual HRESULT WaitForVBlank() = 0;
};

struct IDXGISwapChain : IDXGIDeviceSubObject {
    virtual HRESULT Present(UINT syncInterval, UINT flags) = 0;
    virtual HRESULT GetBuffer(UINT buffer, REFIID riid, void** surface) = 0;
    virtual HRESULT SetFullscreenState(BOOL fullscreen, IDXGIOutput* target) = 0;
    virtual HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* desc) = 0;
    virtual HRESULT ResizeBuffers(UINT bufferCount, UINT width, UINT height, DXGI_FORMAT newFormat,
                                  UINT swapChainFlags) = 0;
    virtual HRESULT ResizeTarget(const DXGI_MODE_DESC* newTargetParameters) = 0;
    virtual HRESULT GetContainingOutput(IDXGIOutput** output) = 0;
};

struct IDXGIFactory1 : IDXGIObject {
    virtual HRESULT MakeWindowAssociation(HWND window, UINT flags) = 0;
    // The desc isn't const, so an implementation may write to it; a caller that needs its original
    // values should keep a copy.
    virtual HRESULT CreateSwapChain(IUnknown* device, DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** swapChain) = 0;
};

// Identities of this stand-in's own; nothing stores them.
inline constexpr IID IID_IDXGIObject = {0x0D3D0001, 0, 0, {0x0D, 0x3D, 0, 0, 0, 0, 0, 1}};
// The IIDs differ only in the first field and the last byte, numbered 1 to 7 in step. A new
// interface needs a number not yet used, or it can't be told from another by its IID.
inline constexpr IID IID_IDXGIDeviceSubObject = {0x0D3D0002, 0, 0, {0x0D, 0x3D, 0, 0, 0, 0, 0, 2}};
inline constexpr IID IID_IDXGIDevice1 = {0x0D3D0003, 0, 0, {0x0D, 0x3D, 0, 0, 0, 0, 0, 3}};
inline constexpr IID IID_IDXGIAdapter1 = {0x0D3D0004, 0, 0, {0x0D, 0x3D, 0, 0, 0, 0, 0, 4}};
inline constexpr IID IID_IDXGIOutput = {0x0D3D0005, 0, 0, {0x0D, 0x3D, 0, 0, 0, 0, 0, 5}};
inline constexpr IID IID_IDXGISwapChain = {0x0D3D0006, 0, 0, {0x0D, 0x3D, 0, 0, 0, 0, 0, 6}};
inline constexpr IID IID_IDXGIFactory1 = {0x0D3D0007, 0, 0, {0x0D, 0x3D, 0, 0, 0, 0, 0, 7}};
