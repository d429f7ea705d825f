/*
 * Raises engine exceptions through one path: each Throw variant builds its message and hands it to
 * ThrowException, which alone does the throwing. The hook pointer is atomic, so it can be replaced
 * while other threads raise.
 */
#include "Win/Os/Exception.h"

#include <atomic>

#include "Win/Os/Format.h"
#include "Win/Os/Trace.h"

namespace Ostrel {
namespace {

std::atomic<ExceptionHook> g_exceptionHook{nullptr};

}  // namespace

void SetExceptionHook(ExceptionHook hook)
{
    g_exceptionHook.store(hook);
}

void CallExceptionHook(const std::exception& exception)
{
    // Loaded once, so the pointer tested is the pointer called even if another thread clears the
    // hook in between.
    if (const ExceptionHook hook = g_exceptionHook.load())
        hook(exception);
}

void ThrowException(const Exception& exception)
{
    CallExceptionHook(exception);
    Trace("Throwing exception - %s", exception.what());
    throw Exception(exception);
}

void Throw(const char* message)
{
    ThrowException(Exception(message));
}

void ThrowString(const std::string& message)
{
    ThrowException(Exception(message));
}

void ThrowFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string message = FormatStringV(format, arguments);
    // Must come before ThrowException, which does not return.
    va_end(arguments);
    ThrowException(Exception(std::move(message)));
}

void ThrowFormatV(const char* format, va_list arguments)
{
    ThrowException(Exception(FormatStringV(format, arguments)));
}

}  // namespace Ostrel
