#pragma once
// The exception of a failed Direct3D or DXGI call. Its text is the message, a line with the
// result code's symbolic name and ":", then the code's description; the code itself is not
// kept.

#include "Win/Os/Exception.h"
#include "wintypes/wintypes.h"

namespace Ostrel {

class DxException : public Exception {
public:
    DxException(const char* message, HRESULT hr);

    // Hands the exception to the engine's exception hook, traces "Throwing exception - %s"
    // and throws a copy.
    [[noreturn]] static void Throw(const DxException& exception);
};

// DxException::Throw of a DxException(message, hr).
[[noreturn]] void ThrowDx(const char* message, HRESULT hr);

}  // namespace Ostrel
