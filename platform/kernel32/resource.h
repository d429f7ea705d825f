#pragma once
// The executable's resources. A Windows program carries them inside its image; here each
// program is linked with a table of (type, name, bytes) that its build generates and installs
// before main runs. Tests install tables of their own.

#include <span>

#include "wintypes/wintypes.h"

struct HRSRC__;
using HRSRC = HRSRC__*;
using HGLOBAL = void*;

// Names and types are strings, compared without regard to ASCII letter case as Windows does.
// Only the executable's own module (a null handle) has resources.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
DWORD SizeofResource(HMODULE module, HRSRC resource);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);

namespace platform {

struct Resource {
    LPCWSTR type;
    LPCWSTR name;
    const void* data;
    DWORD size;
};

// Makes the table the program's resources and returns the table it replaces. The table and the
// bytes it points at must outlive every use of them.
std::span<const Resource> SetResources(std::span<const Resource> table);

}  // namespace platform
