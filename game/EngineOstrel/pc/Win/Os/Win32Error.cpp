/*
 * Turns a Win32 error code into UTF-8 text from the system's message table, or a fixed sentence
 * when that fails; LastErrorText must run before another call replaces the thread's last error.
 */
#include "Win/Os/Exception.h"
#include "Win/Os/Utf.h"
#include "kernel32/error.h"
#include "kernel32/format_message.h"

namespace Ostrel {

std::string Win32ErrorText(DWORD code)
{
    constexpr DWORD kUnits = 2048;
    WCHAR text[kUnits];
    if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 0, text, kUnits, nullptr) == 0)
        return "Could not retrieve win32 error message";
    std::string out;
    AppendUtf16AsUtf8(text, kUnits, out, kNoLimit, kNoLimit);
    return out;
}

std::string LastErrorText()
{
    return Win32ErrorText(GetLastError());
}

}  // namespace Ostrel
