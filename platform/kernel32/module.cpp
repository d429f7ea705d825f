/*
 * Reads the running executable's path from the /proc/self/exe link and returns it as UTF-16.
 */
#include "kernel32/module.h"

#include <cerrno>
#include <climits>
#include <string>
#include <unistd.h>

#include "kernel32/error.h"
#include "wintypes/wide.h"

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size)
{
    if (module != nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    // readlink cuts a long path silently and adds no terminator, so a completely filled array may
    // hold a cut path and is refused.
    if (length < 0 || length == static_cast<ssize_t>(sizeof path)) {
        SetLastError(length < 0 ? platform::Win32ErrorFromErrno(errno) : ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const std::u16string wide = platform::WideFromUtf8(std::string_view(path, static_cast<std::size_t>(length)));
    if (size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // A path of 10 units with size 8 gives 7 units and a terminator, and returns 8.
    if (wide.size() + 1 > size) {
        wide.copy(buffer, size - 1);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    wide.copy(buffer, wide.size());
    buffer[wide.size()] = 0;
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(wide.size());
}
