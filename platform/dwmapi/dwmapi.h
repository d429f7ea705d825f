#pragma once
// The desktop compositor's window attributes. There is no compositor to tell here: setting an
// attribute succeeds and changes nothing.

#include "wintypes/wintypes.h"

inline constexpr DWORD DWMWA_TRANSITIONS_FORCEDISABLED = 3;

HRESULT DwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size);
