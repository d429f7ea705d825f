#pragma once
// The real output device: the mix played on the default render endpoint through WASAPI in
// shared, event-driven mode, from a thread registered with MMCSS. At most one lives at a time.

#include <atomic>

#include "Audio/Device.h"
#include "Win/Thread/ComInit.h"
#include "Win/Thread/Thread.h"
#include "wasapi/audioclient.h"
#include "wasapi/mmdevice.h"

namespace Ostrel::Audio {

class WasapiDevice_impl final : public Device_impl {
public:
    // The current WASAPI device with one more reference, or a new one; null when none can be
    // made.
    static Device_impl* Create();
    ~WasapiDevice_impl() override;

private:
    // What construction has opened before the device's own record can exist.
    struct Endpoint {
        ComInit com;
        IMMDevice* device = nullptr;
        IAudioClient* client = nullptr;
        WAVEFORMATEX* format = nullptr;
        ~Endpoint();
    };
    static void OpenEndpoint(Endpoint& endpoint);
    explicit WasapiDevice_impl(Endpoint& endpoint);
    void ReleaseInterfaces();
    void Run(Signal& started, bool& failed);

    ComInit com_;
    IMMDevice* device_ = nullptr;
    IAudioClient* client_ = nullptr;
    WAVEFORMATEX* format_ = nullptr;
    HANDLE event_ = nullptr;
    IAudioRenderClient* render_ = nullptr;
    Ostrel::Thread thread_;
    std::atomic<bool> stop_{false};
    UINT bufferFrames_ = 0;
};

}  // namespace Ostrel::Audio
