/*
 * Turns a message into an error box and, on the fatal path, ends the process. Each entry point
 * ends in the pointer-and-length ShowErrorBox, and the Format variants build their whole text
 * before calling FatalError.
 */
#include "Win/Os/FatalError.h"

#include <cstring>

#include "Win/Os/Format.h"
#include "Win/Os/Utf.h"
#include "kernel32/process.h"
#include "user32/messagebox.h"

namespace Ostrel {
namespace {

void ShowErrorBox(const char* text, std::size_t length)
{
    const std::u16string wide = Utf8ToUtf16Replacing(text, length);
    MessageBoxW(nullptr, wide.c_str(), u"Error", MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace

void ShowErrorBox(const char* text)
{
    ShowErrorBox(text, std::strlen(text));
}

void ShowErrorBox(const std::string& text)
{
    // The conversion stops at the first NUL, so a string with an embedded NUL is shown only up to
    // it.
    ShowErrorBox(text.data(), text.size());
}

void FatalError(const char* text)
{
    ShowErrorBox(text);
    ExitProcess(1);
}

void FatalErrorFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const std::string text = FormatStringV(format, arguments);
    // This has to come before FatalError, which does not return.
    va_end(arguments);
    FatalError(text.c_str());
}

void FatalErrorFormatV(const char* format, va_list arguments)
{
    FatalError(FormatStringV(format, arguments).c_str());
}

}  // namespace Ostrel
