#pragma once
// Conversions between the UTF-16 the Win32-shaped interfaces take and the UTF-8 that Linux
// and SDL take. Only the platform layer uses these; the engine has codecs of its own.
// Unpaired surrogates become U+FFFD so that a name or message always converts.

#include <string>
#include <string_view>

#include "wintypes/wintypes.h"

namespace platform {

std::string Utf8FromWide(std::u16string_view text);
std::u16string WideFromUtf8(std::string_view text);

// Length of a NUL-terminated UTF-16 string.
std::size_t WideLength(LPCWSTR text);

}  // namespace platform
