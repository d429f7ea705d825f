/*
 * Looks a variable up with getenv, converting the name to UTF-8 and the value back to UTF-16.
 */
#include "kernel32/environment.h"

#include <cstdlib>
#include <string>

#include "kernel32/error.h"
#include "wintypes/wide.h"

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size)
{
    const std::string key = platform::Utf8FromWide(std::u16string_view(name, platform::WideLength(name)));
    // An entry "A=B=C" could otherwise answer to the name "A=B", though its variable is A.
    const char* value = key.find('=') == std::string::npos ? std::getenv(key.c_str()) : nullptr;
    if (value == nullptr) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    const std::u16string wide = platform::WideFromUtf8(value);
    // A value of 3 units needs a size of 4.
    if (buffer == nullptr || wide.size() + 1 > size)
        return static_cast<DWORD>(wide.size() + 1);
    wide.copy(buffer, wide.size());
    buffer[wide.size()] = 0;
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(wide.size());
}
