/*
 * Supplies the audio code with a hand-driven device and wraps byte vectors as wave files. The
 * device factory is a plain static function, so it reaches the live FakeOutput and its device
 * through globals guarded by one lock.
 */
#include "engine/Audio/Support/fake_output.h"

#include <memory>
#include <mutex>

#include "Win/Hash/Hash.h"

namespace audiotest {
namespace {

std::mutex g_lock;
FakeOutput* g_output = nullptr;
ManualDevice* g_device = nullptr;  // the test's own reference

}  // namespace

FakeOutput::FakeOutput()
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_output = this;
    Ostrel::Audio::LogicalDevice::SetRealDeviceFactory(&FakeOutput::Make);
}

FakeOutput::~FakeOutput()
{
    // The factory is removed before the globals are cleared. A Make call already under way either
    // finishes first or finds no output and returns null.
    Ostrel::Audio::LogicalDevice::SetRealDeviceFactory(nullptr);
    std::lock_guard<std::mutex> guard(g_lock);
    g_output = nullptr;
    if (g_device)
        g_device->Release();
    g_device = nullptr;
}

// Adds no reference, so the pointer is good only until the device is replaced or this object ends.
ManualDevice* FakeOutput::Device() const
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_device;
}

Ostrel::Audio::Device_impl* FakeOutput::Make()
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_output || !g_output->m_available)
        return nullptr;
    // A healthy device is reused: two calls leave Created() at 1, and a call after a failure
    // raises it to 2.
    if (!g_device || g_device->Failed()) {
        if (g_device)
            g_device->Release();
        g_device = new ManualDevice(48000, 2);
        ++g_output->m_created;
    }
    // This reference belongs to the caller, apart from the one g_device keeps.
    g_device->AddRef();
    return g_device;
}

Ostrel::Audio::WaveFile FileOf(std::vector<std::uint8_t> bytes, const char* name)
{
    auto held = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    Ostrel::Audio::WaveFile file;
    file.data = held->data();
    file.size = static_cast<std::uint32_t>(held->size());
    file.nameHash = Ostrel::HashFileName(name);
    file.name = name;
    file.identity = held->data();
    // The keeper shares ownership of the bytes that data and identity point into, so they live as
    // long as any copy of it.
    file.keeper = held;
    return file;
}

}  // namespace audiotest
