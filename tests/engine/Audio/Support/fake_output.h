#pragma once
// A stand-in for the real output device: the logical device gets it from its device factory,
// and the test drives its mix step by hand. It is marked faded out from the start, so shutting
// the audio down never waits for it.

#include <atomic>
#include <cstdint>
#include <vector>

#include "Audio/Device.h"
#include "Audio/LogicalDevice.h"
#include "Audio/Wave.h"

namespace audiotest {

class ManualDevice final : public Ostrel::Audio::Device_impl {
public:
    ManualDevice(std::uint32_t rate, std::uint32_t channels) : Device_impl(rate, channels)
    {
        ResizeBuffers(4096);
        SetFadedOut();
    }
};

// Installs the factory for the test's life. While `available` is false the factory yields no
// device; each call while it is true returns the current manual device (made when there is none
// or the last one failed).
class FakeOutput {
public:
    FakeOutput();
    ~FakeOutput();

    void SetAvailable(bool available) { m_available = available; }
    // The device the factory handed out last (one reference of the test's), or null.
    ManualDevice* Device() const;
    std::uint32_t Created() const { return m_created; }

private:
    static Ostrel::Audio::Device_impl* Make();
    std::atomic<bool> m_available{true};
    std::atomic<std::uint32_t> m_created{0};
};

// A wave file held in memory under a name (hashed as data-file names are).
Ostrel::Audio::WaveFile FileOf(std::vector<std::uint8_t> bytes, const char* name);

// True once pred() holds, polling for up to `seconds`: a guard against hangs, not a timing test.
template <class Predicate>
bool Eventually(Predicate pred, double seconds = 10.0);

}  // namespace audiotest

#include <chrono>
#include <thread>

template <class Predicate>
bool audiotest::Eventually(Predicate pred, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
