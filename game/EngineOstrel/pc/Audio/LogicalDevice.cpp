#include "Audio/LogicalDevice.h"

#include <atomic>
#include <utility>

#include "Audio/Device.h"
#include "Audio/WasapiDevice.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Memory.h"
#include "Win/Thread/CriticalSection.h"
#include "Win/Thread/Thread.h"
#include "kernel32/sync.h"
#include "kernel32/wait.h"

namespace Ostrel::Audio {
namespace {

constexpr DWORD kRetryMs = 1000;
// Shutting down waits this long at most for the output to fade; a device whose thread has
// ended never gets there.
constexpr DWORD kFadeWaitMs = 1000;

std::atomic<LogicalDevice::DeviceFactory> g_realDeviceFactory{nullptr};

}  // namespace

struct LogicalDevice_impl {
    HANDLE quit = nullptr;
    HANDLE check = nullptr;
    Ostrel::Thread thread;
    CriticalSection lock;
    DeviceSource* current = nullptr;
    bool onReal = false;
    LogicalDevice::SourceFunction source;

    void Step();
    void Render(Device_impl* device, float* const* buffers, std::uint32_t frames);
    static int Run(void* self);
};

void LogicalDevice::SetRealDeviceFactory(DeviceFactory factory)
{
    g_realDeviceFactory = factory;
}

// Only the logical device's thread runs Step once it has started (the first run is Create's),
// so the state read at the start is still current when the new source goes in. Devices and
// sources are made outside the lock: the only lock order is then a device's lock before ours
// (Render).
void LogicalDevice_impl::Step()
{
    DeviceSource* old = nullptr;
    bool real = false;
    {
        CriticalSection::Lock guard(lock);
        old = current;
        if (old)
            old->AddRef();
        real = onReal;
    }
    Device_impl* device = old ? old->device : nullptr;
    Device_impl* made = nullptr;  // a reference of our own
    if (!device || !real) {
        const LogicalDevice::DeviceFactory factory = g_realDeviceFactory.load();
        made = factory ? factory() : WasapiDevice_impl::Create();
        if (made) {
            device = made;
            real = true;
        }
    }
    if (!device || device->Failed()) {
        if (made)
            made->Release();
        made = NullDevice_impl::Create(44100, 2);
        device = made;
        real = false;
    }
    bool replaced = false;
    if (!old || device != old->device) {
        DeviceSource* source = DeviceSource::Create(
            device, [this, device](float* const* buffers, std::uint32_t frames) { Render(device, buffers, frames); },
            [this] { SetEvent(check); });
        CriticalSection::Lock guard(lock);
        current = source;
        onReal = real;
        replaced = old != nullptr;
    }
    if (made)
        made->Release();
    // The old source, and with it the old device, dies here when it was replaced.
    if (old) {
        old->Release();
        if (replaced)
            old->Release();
    }
}

// The format is the rendering device's own: a device being replaced may still render once.
void LogicalDevice_impl::Render(Device_impl* device, float* const* buffers, std::uint32_t frames)
{
    CriticalSection::Lock guard(lock);
    source(device->ChannelCount(), buffers, frames, device->SampleRate());
}

int LogicalDevice_impl::Run(void* self)
{
    auto* impl = static_cast<LogicalDevice_impl*>(self);
    SetThreadName("Ostrel::Audio::LogicalDevice");
    const HANDLE events[2] = {impl->quit, impl->check};
    for (;;) {
        bool onReal;
        {
            CriticalSection::Lock guard(impl->lock);
            onReal = impl->onReal;
        }
        const DWORD result = WaitForMultipleObjects(2, events, FALSE, onReal ? INFINITE : kRetryMs);
        if (result == WAIT_OBJECT_0)
            return 0;
        ResetEvent(impl->check);
        impl->Step();
    }
}

LogicalDevice::LogicalDevice(LogicalDevice_impl* impl) : CountedHeader(&LogicalDevice::Destroy, this), m_impl(impl) {}

Reference<LogicalDevice> LogicalDevice::Create(SourceFunction source)
{
    auto* impl = new (AllocTag{"LogicalDevice"}) LogicalDevice_impl;
    impl->source = std::move(source);
    impl->quit = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    impl->check = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!impl->quit || !impl->check) {
        if (impl->quit)
            CloseHandle(impl->quit);
        if (impl->check)
            CloseHandle(impl->check);
        delete impl;
        Throw("CreateEvent() failed");
    }
    Reference<LogicalDevice> device = Reference<LogicalDevice>::Adopt(new LogicalDevice(impl));
    impl->Step();
    impl->thread.Start(&LogicalDevice_impl::Run, impl, {THREAD_PRIORITY_NORMAL, 0});
    return device;
}

Device_impl* LogicalDevice::CurrentDevice(bool* real)
{
    CriticalSection::Lock guard(m_impl->lock);
    if (real)
        *real = m_impl->onReal;
    if (!m_impl->current)
        return nullptr;
    m_impl->current->device->AddRef();
    return m_impl->current->device;
}

void LogicalDevice::Destroy(void* self)
{
    auto* logical = static_cast<LogicalDevice*>(self);
    LogicalDevice_impl* impl = logical->m_impl;
    // The thread stops first, so no Step can put a new source in place behind the shutdown.
    SetEvent(impl->quit);
    try {
        impl->thread.Join();
    } catch (...) {
    }
    DeviceSource* source = std::exchange(impl->current, nullptr);
    if (source) {
        source->device->FadeOut();
        source->device->WaitFadedOut(kFadeWaitMs);
        source->Release();
    }
    CloseHandle(impl->quit);
    CloseHandle(impl->check);
    delete impl;
    delete logical;
}

}  // namespace Ostrel::Audio
