#pragma once
// The fatal path: an error box titled "Error", then the end of the process with exit code 1.
// Content errors a designer can fix go this way. Text that is not valid UTF-8 is still shown,
// with replacement characters where it cannot be decoded.

#include <cstdarg>
#include <string>

namespace Ostrel {

// Shows the box (no owner, error icon, brought to the foreground) and returns once it is closed.
void ShowErrorBox(const char* text);
void ShowErrorBox(const std::string& text);

[[noreturn]] void FatalError(const char* text);
// The text is made by the engine's formatter (Win/Os/Format.h).
[[noreturn]] void FatalErrorFormat(const char* format, ...);
[[noreturn]] void FatalErrorFormatV(const char* format, va_list arguments);

}  // namespace Ostrel
