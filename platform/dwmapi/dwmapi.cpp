/*
 * Checks its arguments and reports success without acting on them.
 */
#include "dwmapi/dwmapi.h"

HRESULT DwmSetWindowAttribute(HWND window, DWORD, LPCVOID value, DWORD size)
{
    return window == nullptr || value == nullptr || size == 0 ? E_INVALIDARG : S_OK;
}
