#pragma once
// Engine exceptions and the functions that raise them. Errors in the engine are exceptions:
// a failed Win32 call throws Ostrel::Exception with the call's name and the system's error
// text, e.g. Ostrel::ThrowFormat("CreateThread() failed - %s", Ostrel::LastErrorText().c_str()).

#include <cstdarg>
#include <cstdint>
#include <exception>
#include <string>

#include "wintypes/wintypes.h"

namespace Ostrel {

// The engine exception: a UTF-8 message.
class Exception : public std::exception {
public:
    Exception() = default;
    explicit Exception(std::string message) : m_message(std::move(message)) {}
    ~Exception() override = default;
    const char* what() const noexcept override { return m_message.c_str(); }
    const std::string& Message() const noexcept { return m_message; }

private:
    std::string m_message;
};

// Ends a thread quietly: the top-level runner swallows it, and an engine thread that ends with
// it takes the exit code as its own. Deliberately not a std::exception.
struct xCancelThread {
    std::int32_t exitCode;
};

// The process-wide hook every raise passes its exception to first. None is installed unless
// SetExceptionHook is called.
using ExceptionHook = void (*)(const std::exception&);
void SetExceptionHook(ExceptionHook hook);
void CallExceptionHook(const std::exception& exception);

// Each calls the hook, traces "Throwing exception - %s", then throws a plain Ostrel::Exception
// (a derived object passed to ThrowException is sliced to its message).
[[noreturn]] void ThrowException(const Exception& exception);
[[noreturn]] void Throw(const char* message);
[[noreturn]] void ThrowString(const std::string& message);
// The message is made by the engine's formatter (Win/Os/Format.h).
[[noreturn]] void ThrowFormat(const char* format, ...);
[[noreturn]] void ThrowFormatV(const char* format, va_list arguments);

// The system's text for a Win32 error code, its line end included ("...\r\n"), or
// "Could not retrieve win32 error message". Never throws for an unknown code.
std::string Win32ErrorText(DWORD code);
std::string LastErrorText();

}  // namespace Ostrel
