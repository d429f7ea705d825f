#pragma once
// Output devices. A device runs the mix step on its own thread: it asks each registered source
// for planar float frames, ramps their gains, notes silence and sums them into its
// accumulators, from which the concrete device takes its output. The null device throws the
// output away at real-time pace; the WASAPI device plays it (Audio/WasapiDevice.h).

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Audio/List.h"
#include "Win/Thread/CriticalSection.h"
#include "Win/Thread/Sync.h"
#include "Win/Thread/Thread.h"

namespace Ostrel::Audio {

// The counted identity every device starts with. Releasing the last reference destroys the
// device under the shared device lock.
class Device {
public:
    void AddRef() { m_references.fetch_add(1, std::memory_order_relaxed); }
    // A reference taken only from a count above 0: a device whose last release has begun is
    // never revived, since that release goes on to destroy it.
    bool TryAddRef();
    void Release();

protected:
    Device();
    ~Device();

private:
    std::atomic<std::uint32_t> m_references{1};
};

struct DeviceSource;

class Device_impl : public Device {
public:
    using RenderFunction = std::function<void(float* const* buffers, std::uint32_t frames)>;
    using NotifyFunction = std::function<void()>;

    virtual ~Device_impl();

    std::uint32_t SampleRate() const { return m_rate; }
    std::uint32_t ChannelCount() const { return m_channels; }

    // True once the device's thread has recorded an error.
    bool Failed();
    // Records the error and calls every source's notify function.
    void SetError(const std::string& text);
    std::string ErrorText();

    // Ramps the master gain to 0; WaitFadedOut waits (at most timeoutMs) until it got there.
    void FadeOut();
    bool WaitFadedOut(DWORD timeoutMs);

    // The mix step for n frames, on the device's thread.
    void Mix(std::uint32_t n);
    float* const* Accumulators() const { return m_accumulatorPointers.data(); }
    std::uint32_t MasterSilentFrames() const { return m_masterSilentFrames; }

    // Gives both buffer sets `frames` floats per channel.
    void ResizeBuffers(std::uint32_t frames);

protected:
    Device_impl(std::uint32_t rate, std::uint32_t channels);
    // Marks the device faded out at once (nothing audible to fade).
    void SetFadedOut() { m_fadedOut.Set(); }

private:
    friend struct DeviceSource;
    void ApplyGain(float* const* buffers, std::uint32_t n, float& gain, float target, float step);
    void CheckFadedOut();
    bool ProbesSilent(float* const* buffers, const std::uint32_t* probes, std::uint32_t probeCount);

    std::uint32_t m_rate;
    std::uint32_t m_channels;
    CriticalSection m_lock;
    DeviceSource* m_sourceHead = nullptr;
    DeviceSource* m_sourceTail = nullptr;
    std::uint32_t m_bufferFrames = 0;
    std::vector<std::vector<float>> m_sourceBuffers;
    std::vector<float*> m_sourcePointers;
    std::vector<std::vector<float>> m_accumulators;
    std::vector<float*> m_accumulatorPointers;
    std::uint32_t m_masterSilentFrames = 0;
    float m_masterGain = 1.0f;
    float m_masterTarget = 1.0f;
    Signal m_fadedOut;
    CriticalSection m_errorLock;
    std::string m_error;
};

// One registration of a source on a device. Counted; the last release unlinks it.
struct DeviceSource {
    static DeviceSource* Create(Device_impl* device, Device_impl::RenderFunction render,
                                Device_impl::NotifyFunction notify);
    void AddRef() { references.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    std::atomic<std::uint32_t> references{1};
    Device_impl* device;  // one reference
    DeviceSource* next = nullptr;
    DeviceSource* previous = nullptr;
    Device_impl::RenderFunction render;
    Device_impl::NotifyFunction notify;
    std::uint32_t silentFrames = 0;
    float gain = 1.0f;
    float target = 1.0f;
    Signal fadedOut;
};

class NullDevice_impl final : public Device_impl {
public:
    static Device_impl* Create(std::uint32_t rate, std::uint32_t channels);
    ~NullDevice_impl() override;

private:
    NullDevice_impl(std::uint32_t rate, std::uint32_t channels);
    static int Run(void* self);

    HANDLE m_stop = nullptr;
    Ostrel::Thread m_thread;
};

// The lock under which devices die and the one WASAPI device is looked up; every device holds
// a user of it.
struct SharedDeviceLock {
    CriticalSection lock;
    Device_impl* currentWasapi = nullptr;
};
SharedDeviceLock& AcquireSharedDeviceLock();
void ReleaseSharedDeviceLock();

}  // namespace Ostrel::Audio
