/*
 * Plays the device's mix on the default output: Create shares or opens the one current device, the
 * constructor prepares the client and starts the thread, and Run mixes and writes frames when
 * WASAPI signals the event. Creation and destruction meet at currentWasapi, which is read and
 * written under the shared lock. The destructor clears that entry, sets m_stop, joins the thread
 * and only then releases what the thread was using. A failure while opening the endpoint or
 * preparing the client makes Create return null; one in the running loop goes to SetError.
 */
#include "Audio/WasapiDevice.h"

#include <cstring>
#include <utility>

#include "Win/Os/Exception.h"
#include "Win/Os/Memory.h"
#include "Win/Thread/DataStack.h"
#include "avrt/avrt.h"
#include "kernel32/sync.h"
#include "kernel32/time.h"
#include "kernel32/wait.h"
#include "ole32/apartment.h"
#include "wasapi/com.h"

namespace Ostrel::Audio {
namespace {

// REFERENCE_TIME counts units of 100 ns, so 160000 of them make 16 ms, or 768 frames at 48000 Hz.
// It is only a request: the code works with the size GetBufferSize returns.
constexpr REFERENCE_TIME kBufferDuration = 160000;  // 16 ms

// The pointer is nulled as it is released, so a second call on the same pointer does nothing.
template <class T>
void ReleaseInterface(T*& object)
{
    if (object)
        std::exchange(object, nullptr)->Release();
}

// An extensible format keeps its real sample type in SubFormat, not in the tag, and may use fewer
// valid bits than its container holds: 24 valid bits in a 32-bit sample are refused.
bool IsFloat32(const WAVEFORMATEX& format)
{
    if (format.wFormatTag == WAVE_FORMAT_EXTENSIBLE) {
        const auto& extensible = reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(format);
        return extensible.SubFormat == KSDATAFORMAT_SUBTYPE_IEEE_FLOAT && extensible.Samples.wValidBitsPerSample == 32;
    }
    return format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT && format.wBitsPerSample == 32;
}

}  // namespace

// The constructor nulls the pointers it takes over, so this frees only what was never handed on.
// The com member is destroyed after this body, which keeps COM initialized during the releases.
WasapiDevice_impl::Endpoint::~Endpoint()
{
    ReleaseInterface(client);
    ReleaseInterface(device);
    CoTaskMemFree(format);
}

// Each result is stored in endpoint as soon as it is obtained, so a throw at any step leaves the
// earlier ones to ~Endpoint.
void WasapiDevice_impl::OpenEndpoint(Endpoint& endpoint)
{
    endpoint.com.Initialize(COINIT_MULTITHREADED);
    IMMDeviceEnumerator* enumerator = nullptr;
    if (FAILED(CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL, IID_IMMDeviceEnumerator,
                                reinterpret_cast<void**>(&enumerator))))
        Throw("CoCreateInstance() failed to create IMMDeviceEnumerator");
    const HRESULT found = enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &endpoint.device);
    // Released before the result is tested, so the throw below does not leak the enumerator.
    enumerator->Release();
    if (FAILED(found))
        Throw("IMMDeviceEnumerator::GetDefaultAudioEndpoint() failed");
    if (FAILED(endpoint.device->Activate(IID_IAudioClient, CLSCTX_ALL, nullptr,
                                         reinterpret_cast<void**>(&endpoint.client))))
        Throw("IMMDevice::Activate() failed");
    if (FAILED(endpoint.client->GetMixFormat(&endpoint.format)))
        Throw("IAudioClient::GetMixFormat() failed");
    if (!IsFloat32(*endpoint.format))
        Throw("Unsupported wasapi format.  Expected 32-bit float");
}

// The lock is held while the endpoint opens, so two callers cannot both find no device and open
// two. A failure leaves currentWasapi null, and the next call tries again.
Device_impl* WasapiDevice_impl::Create()
{
    SharedDeviceLock& shared = AcquireSharedDeviceLock();
    Device_impl* result = nullptr;
    {
        CriticalSection::Lock lock(shared.lock);
        if (shared.currentWasapi) {
            // A device whose last release is under way is not revived, and no second one opens
            // beside it: until it is gone there is no device to give.
            if (shared.currentWasapi->TryAddRef())
                result = shared.currentWasapi;
        } else {
            try {
                Endpoint endpoint;
                OpenEndpoint(endpoint);
                result = new (AllocTag{"Device_Wasapi"}) WasapiDevice_impl(endpoint);
                shared.currentWasapi = result;
            } catch (...) {
                result = nullptr;
            }
        }
    }
    ReleaseSharedDeviceLock();
    return result;
}

// The base class is initialized before the members, so it reads endpoint.format before the
// exchange below nulls it. Once the members own the pointers, a throw must free them here, because
// the destructor does not run for an object whose constructor failed.
WasapiDevice_impl::WasapiDevice_impl(Endpoint& endpoint)
    : Device_impl(endpoint.format->nSamplesPerSec, endpoint.format->nChannels),
      m_com(std::move(endpoint.com)),
      m_device(std::exchange(endpoint.device, nullptr)),
      m_client(std::exchange(endpoint.client, nullptr)),
      m_format(std::exchange(endpoint.format, nullptr))
{
    try {
        if (FAILED(m_client->Initialize(AUDCLNT_SHAREMODE_SHARED, AUDCLNT_STREAMFLAGS_EVENTCALLBACK, kBufferDuration, 0,
                                        m_format, nullptr)))
            Throw("IAudioClient::Initialize() failed");
        // Auto-reset: each successful wait in Run consumes the signal, so the loop sleeps until
        // the next one.
        m_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (!m_event)
            ThrowFormat("CreateEvent() failed - %s", LastErrorText().c_str());
        if (FAILED(m_client->SetEventHandle(m_event)))
            Throw("IAudioClient::SetEventHandle() failed");
        if (FAILED(m_client->GetBufferSize(&m_bufferFrames)))
            Throw("IAudioClient::GetBufferSize() failed");
        if (FAILED(m_client->GetService(IID_IAudioRenderClient, reinterpret_cast<void**>(&m_render))))
            Throw("IAudioRenderClient::GetService() failed");

        // The whole buffer is queued as silence before the client starts, so playback does not
        // begin on an empty buffer. With 32 bits, 2 channels and 768 frames the size is 32 x 2 x
        // 768 / 8 = 6144 bytes.
        BYTE* data = nullptr;
        if (SUCCEEDED(m_render->GetBuffer(m_bufferFrames, &data))) {
            std::memset(data, 0,
                        static_cast<std::size_t>(m_format->wBitsPerSample) * m_format->nChannels * m_bufferFrames / 8);
            m_render->ReleaseBuffer(m_bufferFrames, AUDCLNT_BUFFERFLAGS_SILENT);
        }
        // Sized before the thread starts; Run never asks Mix for more than m_bufferFrames frames.
        ResizeBuffers(m_bufferFrames);

        Signal started;
        bool failed = false;
        m_thread.Start([this, &started, &failed] { Run(started, failed); }, {THREAD_PRIORITY_TIME_CRITICAL, 0});
        // started and failed live on this stack frame, so the constructor must not leave before
        // Run has finished with them.
        started.Wait();
        if (failed)
            m_thread.Join();
    } catch (...) {
        ReleaseInterfaces();
        throw;
    }
}

WasapiDevice_impl::~WasapiDevice_impl()
{
    {
        SharedDeviceLock& shared = AcquireSharedDeviceLock();
        {
            CriticalSection::Lock lock(shared.lock);
            if (shared.currentWasapi == this)
                shared.currentWasapi = nullptr;
        }
        ReleaseSharedDeviceLock();
    }
    // Run looks at m_stop once per wake, so the join can take until the next buffer event and then
    // the time the queued sound needs to play out.
    m_stop = true;
    // An exception leaving a destructor would end the process, so one from the join is dropped.
    try {
        m_thread.Join();
    } catch (...) {
    }
    ReleaseInterfaces();
}

// Serves both the destructor and a constructor that failed halfway: whatever was not obtained yet
// is still null and is skipped.
void WasapiDevice_impl::ReleaseInterfaces()
{
    // The client goes before its event, so the endpoint never signals a closed handle.
    ReleaseInterface(m_render);
    ReleaseInterface(m_client);
    if (m_event)
        CloseHandle(std::exchange(m_event, nullptr));
    CoTaskMemFree(std::exchange(m_format, nullptr));
    ReleaseInterface(m_device);
}

void WasapiDevice_impl::Run(Signal& started, bool& failed)
{
    SetThreadName("Wasapi audio thread");
    DataStack::Allocation keep(16, 16);
    HANDLE task = nullptr;
    try {
        DWORD taskIndex = 0;
        task = AvSetMmThreadCharacteristicsW(u"Audio", &taskIndex);
        if (!task)
            ThrowFormat("AvSetMmThreadCharacteristics() failed - %s", LastErrorText().c_str());
        if (FAILED(m_client->Start()))
            Throw("IAudioClient::Start() failed");
        // Written before the signal, so the constructor reads the final value once its wait
        // returns.
        failed = false;
        started.Set();
    } catch (...) {
        failed = true;
        started.Set();
        throw;
    }

    try {
        const std::uint32_t channels = ChannelCount();
        while (!m_stop) {
            // Events normally come every few milliseconds, so a full second without one is treated
            // as a failed device.
            if (WaitForSingleObject(m_event, 1000) != WAIT_OBJECT_0)
                Throw("Timed out in audio thread waiting for buffer event");
            UINT padding = 0;
            if (FAILED(m_client->GetCurrentPadding(&padding)))
                Throw("IAudioClient::GetCurrentPadding() failed");
            // Padding is what is still queued: a buffer of 768 frames with 288 queued leaves room
            // for 480.
            const UINT frames = m_bufferFrames - padding;
            if (frames == 0)
                continue;
            Mix(frames);
            BYTE* data = nullptr;
            if (FAILED(m_render->GetBuffer(frames, &data)))
                Throw("IAudioRenderClient::GetBuffer() failed");
            // The mix has one array per channel, while the endpoint wants the channels
            // interleaved: for stereo L0, R0, L1, R1. The cast to float relies on the format check
            // in OpenEndpoint.
            auto* out = reinterpret_cast<float*>(data);
            float* const* accumulators = Accumulators();
            for (UINT f = 0; f < frames; ++f)
                for (std::uint32_t c = 0; c < channels; ++c)
                    *out++ = accumulators[c][f];
            if (FAILED(m_render->ReleaseBuffer(frames, 0)))
                Throw("IAudioRenderClient::ReleaseBuffer() failed");
        }
        // Let what is queued play out unless the output has been silent for three buffers.
        if (MasterSilentFrames() < 3 * m_bufferFrames)
            Sleep(static_cast<DWORD>(static_cast<double>(m_bufferFrames) / SampleRate() * 3 * 1000));
        // The wait above covers three buffers, 48 ms for 768 frames at 48000 Hz; stopping at once
        // would cut off queued sound.
        if (FAILED(m_client->Stop()))
            Throw("IAudioClient::Stop() failed");
    } catch (const std::exception& e) {
        SetError(e.what());
    } catch (...) {
        SetError("An unknown exception was thrown");
    }
    AvRevertMmThreadCharacteristics(task);
}

}  // namespace Ostrel::Audio
