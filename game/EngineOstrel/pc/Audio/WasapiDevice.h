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

    ComInit m_com;
    IMMDevice* m_device = nullptr;
    IAudioClient* m_client = nullptr;
    WAVEFORMATEX* m_format = nullptr;
    HANDLE m_event = nullptr;
    IAudioRenderClient* m_render = nullptr;
    Ostrel::Thread m_thread;
    std::atomic<bool> m_stop{false};
    UINT m_bufferFrames = 0;
};

}  // namespace Ostrel::Audio
