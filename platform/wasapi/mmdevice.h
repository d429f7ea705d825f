#pragma once
// The MMDevice interfaces: the enumerator and its default render endpoint. The stand-in has one
// render endpoint, backed by the default SDL audio output (wasapi/endpoint.h).

#include "wintypes/wintypes.h"

enum EDataFlow { eRender = 0, eCapture = 1, eAll = 2 };
enum ERole { eConsole = 0, eMultimedia = 1, eCommunications = 2 };

// HRESULT_FROM_WIN32(ERROR_NOT_FOUND): no endpoint of the asked kind exists.
inline constexpr HRESULT E_NOTFOUND = static_cast<HRESULT>(0x80070490u);

struct IMMDevice : IUnknown {
    // Only IAudioClient can be activated; activation parameters are not used and must be null.
    virtual HRESULT Activate(REFIID interfaceId, DWORD context, void* activationParams, void** object) = 0;

protected:
    ~IMMDevice() = default;
};

struct IMMDeviceEnumerator : IUnknown {
    // eRender with any role gives the render endpoint, or E_NOTFOUND when there is none; other
    // flows give E_NOTFOUND.
    virtual HRESULT GetDefaultAudioEndpoint(EDataFlow flow, ERole role, IMMDevice** endpoint) = 0;

protected:
    ~IMMDeviceEnumerator() = default;
};

inline constexpr GUID CLSID_MMDeviceEnumerator = {
    0xBCDE0395, 0xE52F, 0x467C, {0x8E, 0x3D, 0xC4, 0x57, 0x92, 0x91, 0x69, 0x2E}};
inline constexpr IID IID_IMMDeviceEnumerator = {
    0xA95664D2, 0x9614, 0x4F35, {0xA7, 0x46, 0xDE, 0x8D, 0xB6, 0x36, 0x17, 0xE6}};
inline constexpr IID IID_IMMDevice = {0xD666063F, 0x1587, 0x4E43, {0x81, 0xF1, 0xB9, 0x48, 0xE8, 0x07, 0x36, 0x3F}};
