/*
 * Pairs a successful CoInitializeEx with a CoUninitialize through a flag that moves between
 * guards. COM counts initializations per thread, so the guard must end on the thread that
 * initialized it.
 */
#include "Win/Thread/ComInit.h"

#include <utility>

#include "Win/Os/Exception.h"
#include "ole32/apartment.h"

namespace Ostrel {

ComInit::~ComInit()
{
    if (m_initialized) {
        CoUninitialize();
    }
}

ComInit::ComInit(ComInit&& other) noexcept : m_initialized(std::exchange(other.m_initialized, false)) {}

ComInit& ComInit::operator=(ComInit&& other) noexcept
{
    // Without this test a self-move would uninitialize COM yet leave the flag set.
    if (this != &other) {
        if (m_initialized) {
            CoUninitialize();
        }
        m_initialized = std::exchange(other.m_initialized, false);
    }
    return *this;
}

void ComInit::Initialize(DWORD flags)
{
    if (FAILED(CoInitializeEx(nullptr, flags))) {
        Throw("CoInitialized() failed");
    }
    m_initialized = true;
}

}  // namespace Ostrel
