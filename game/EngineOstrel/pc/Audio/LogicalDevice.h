#pragma once
// Ostrel::Audio::LogicalDevice: the one stable output of the audio state. It keeps a source on
// the current output device, replaces a failed device by the null device at once and tries the
// real output again every 1000 ms while on the null device.

#include <cstdint>
#include <functional>

#include "Ostrel/core/Counted.h"
#include "Ostrel/core/Reference.h"

namespace Ostrel::Audio {

class Device_impl;
struct LogicalDevice_impl;

class LogicalDevice : public CountedHeader {
public:
    // (channels, buffers, frames, rate): fills frames samples of each of the channel buffers.
    using SourceFunction =
        std::function<void(std::uint32_t channels, float* const* buffers, std::uint32_t frames, std::uint32_t rate)>;

    // Makes the logical device with a device already chosen, then starts its thread.
    static Reference<LogicalDevice> Create(SourceFunction source);

    // The device the output goes to now (one reference, released by the caller), and whether
    // it is the real output.
    Device_impl* CurrentDevice(bool* real = nullptr);

    // Where real output devices come from: by default the WASAPI device. A factory returns a
    // device reference or null when no output can be had.
    using DeviceFactory = Device_impl* (*)();
    static void SetRealDeviceFactory(DeviceFactory factory);

private:
    explicit LogicalDevice(LogicalDevice_impl* impl);
    static void Destroy(void* self);
    LogicalDevice_impl* m_impl;
};

}  // namespace Ostrel::Audio
