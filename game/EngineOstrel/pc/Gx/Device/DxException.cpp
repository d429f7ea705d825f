/*
 * Turns a failed Direct3D or DXGI result into an exception and raises it. ThrowDx builds the
 * DxException, whose constructor has Compose write the whole text up front, and passes it to
 * Throw.
 */
#include "Gx/Device/DxException.h"

#include <string>

#include "Win/Os/Trace.h"
#include "Win/Os/Utf.h"
#include "d3d11/dxerr.h"

namespace Ostrel {

namespace {

std::string Compose(const char* message, HRESULT hr)
{
    std::string text = message;
    text += '\n';
    const WCHAR* name = DXGetErrorStringW(hr);
    AppendUtf16AsUtf8(name, std::char_traits<WCHAR>::length(name), text, kNoLimit, kNoLimit);
    text += ":\n";
    WCHAR description[2048];
    DXGetErrorDescriptionW(hr, description, 2048);
    AppendUtf16AsUtf8(description, std::char_traits<WCHAR>::length(description), text, kNoLimit, kNoLimit);
    return text;
}

}  // namespace

DxException::DxException(const char* message, HRESULT hr) : Exception(Compose(message, hr)) {}

void DxException::Throw(const DxException& exception)
{
    // Hook and trace come before the throw, so both run while the failing call's stack still
    // stands.
    CallExceptionHook(exception);
    Trace("Throwing exception - %s", exception.what());
    throw DxException(exception);
}

void ThrowDx(const char* message, HRESULT hr)
{
    DxException::Throw(DxException(message, hr));
}

}  // namespace Ostrel
