#pragma once
// FormatMessageW for system messages: the standard English text of the Win32 error codes the
// platform layer sets, ending in CR LF as the system gives it.

#include <cstdarg>

#include "wintypes/wintypes.h"

inline constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
inline constexpr DWORD ERROR_MR_MID_NOT_FOUND = 317;

// Only FORMAT_MESSAGE_FROM_SYSTEM is offered; source and arguments are ignored and every
// language gives the English text. Returns the units written (terminator not counted), or 0
// with the last error ERROR_MR_MID_NOT_FOUND for a code without text, ERROR_INSUFFICIENT_BUFFER
// when the text and its terminator do not fit, ERROR_INVALID_PARAMETER for other flags.
DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer, DWORD size,
                     va_list* arguments);
