/*
 * Looks resources up in one process-wide table that SetResources installs. A resource handle is
 * simply the address of a table entry, so the size and load calls cast it back and read the entry.
 * Loading hands out the entry's own bytes without a copy, and locking returns the same pointer
 * again.
 */
#include "kernel32/resource.h"

#include "kernel32/error.h"

namespace {

// Constant-initialised, so a table installed during static initialisation is never lost.
const platform::Resource* g_table = nullptr;
std::size_t g_count = 0;

WCHAR FoldAscii(WCHAR c)
{
    return c >= u'a' && c <= u'z' ? static_cast<WCHAR>(c - u'a' + u'A') : c;
}

// The loop stops at the end of a or at the first difference, so the last comparison holds only if
// both strings end together: "AB" against "ABC" stops at 0 against C and fails.
bool SameName(LPCWSTR a, LPCWSTR b)
{
    for (; *a != 0 && FoldAscii(*a) == FoldAscii(*b); ++a, ++b) {
    }
    return FoldAscii(*a) == FoldAscii(*b);
}

const platform::Resource* Entry(HRSRC resource)
{
    return reinterpret_cast<const platform::Resource*>(resource);
}

}  // namespace

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    if (module != nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Separates an unknown type from a known type that lacks the name, which get different error
    // codes. The first match in table order wins.
    bool typeFound = false;
    for (std::size_t i = 0; i < g_count; ++i) {
        if (!SameName(g_table[i].type, type))
            continue;
        typeFound = true;
        if (SameName(g_table[i].name, name))
            return reinterpret_cast<HRSRC>(const_cast<platform::Resource*>(&g_table[i]));
    }
    SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

DWORD SizeofResource(HMODULE module, HRSRC resource)
{
    if (module != nullptr || resource == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return Entry(resource)->size;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource)
{
    if (module != nullptr || resource == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return const_cast<void*>(Entry(resource)->data);
}

LPVOID LockResource(HGLOBAL data)
{
    return data;
}

namespace platform {

std::span<const Resource> SetResources(std::span<const Resource> table)
{
    const std::span<const Resource> previous(g_table, g_count);
    g_table = table.data();
    g_count = table.size();
    return previous;
}

}  // namespace platform
