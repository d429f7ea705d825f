#pragma once
// Keeps the calling thread in a COM apartment for the guard's lifetime.

#include "wintypes/wintypes.h"

namespace Ostrel {

class ComInit {
public:
    ComInit() = default;
    ~ComInit();
    ComInit(const ComInit&) = delete;
    ComInit& operator=(const ComInit&) = delete;
    ComInit(ComInit&& other) noexcept;
    ComInit& operator=(ComInit&& other) noexcept;

    // CoInitializeEx(null, flags); a failure throws "CoInitialized() failed". S_FALSE (the
    // thread was already in that apartment) counts as success and is balanced the same way.
    void Initialize(DWORD flags);

    bool IsInitialized() const { return m_initialized; }

private:
    bool m_initialized = false;
};

}  // namespace Ostrel
