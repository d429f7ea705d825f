#pragma once
// The COM entry points the audio output uses: object creation by class, and the task-memory
// blocks of ole32.
// The only creatable class is the MMDevice enumerator (wasapi/mmdevice.h).

#include "ole32/memory.h"
#include "wintypes/wintypes.h"

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
inline constexpr DWORD CLSCTX_ALL =
    CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);

// An unknown class gives REGDB_E_CLASSNOTREG, an outer object CLASS_E_NOAGGREGATION, an
// interface the class lacks E_NOINTERFACE; *object is null on failure.
HRESULT CoCreateInstance(REFIID classId, IUnknown* outer, DWORD context, REFIID interfaceId, LPVOID* object);
