#pragma once
// Symbolic names and descriptions of the result codes Direct3D and DXGI calls return.

#include "wintypes/wintypes.h"

// The code's symbolic name ("DXGI_ERROR_INVALID_CALL"), or "Unknown"; never null.
const WCHAR* DXGetErrorStringW(HRESULT hr);
// Writes the code's description, cut to count - 1 units and terminated, into description.
void DXGetErrorDescriptionW(HRESULT hr, WCHAR* description, DWORD count);
