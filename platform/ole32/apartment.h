#pragma once
// COM apartments as per-thread counts: there is no COM runtime behind them, only the bookkeeping
// callers rely on. The first successful CoInitializeEx of a thread returns S_OK, later ones in
// the same apartment S_FALSE; each success is balanced by one CoUninitialize.

#include "wintypes/wintypes.h"

inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
inline constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106u);

// A thread already in the other apartment gets RPC_E_CHANGED_MODE and is not counted. A
// reserved pointer other than null gets E_INVALIDARG.
HRESULT CoInitializeEx(LPVOID reserved, DWORD flags);
// Does nothing on a thread that is not initialised.
void CoUninitialize();
