/*
 * Plays float samples through SDL's audio output behind COM objects. CreateEnumerator makes an
 * enumerator, which gives an endpoint, which activates a client, whose GetService makes a render
 * client forwarding to it. Samples pass from the caller's staging block into a ring at
 * ReleaseBuffer, and from there to SDL's audio thread in Drain, which signals the client's event.
 * The endpoint state has one lock and each client another; where both are held, the endpoint's is
 * taken first. Initialize, SetEventHandle and Start have to succeed in that order.
 */
#include "wasapi/endpoint.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <SDL.h>

#include "kernel32/sync.h"
#include "wasapi/audioclient.h"
#include "wasapi/com.h"
#include "wasapi/mmdevice.h"
#include "wasapi/quiet_output.h"

namespace platform::wasapi {
namespace {

constexpr DWORD kDefaultRate = 48000;
constexpr WORD kDefaultChannels = 2;

// A COM object with an interlocked count that deletes itself at 0.
template <class Interface>
class Counted : public Interface {
public:
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~Counted() = default;
    HRESULT Query(REFIID interfaceId, const IID& own, void** object)
    {
        if (object == nullptr)
            return E_POINTER;
        if (interfaceId == own || interfaceId == IID_IUnknown) {
            AddRef();
            *object = static_cast<Interface*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

private:
    // Starts at 1 for whoever called new, so a fresh object is handed out without a further
    // AddRef.
    std::atomic<ULONG> m_references{1};
};

// SDL keeps data per calling thread (its error text) and frees it only for the threads it
// made itself; every thread that calls it from here frees that data when it ends.
void NoteSdlThread()
{
    struct Cleanup {
        ~Cleanup() { SDL_TLSCleanup(); }
    };
    // Constructed on a thread's first pass through here, so the destructor runs once, when that
    // thread ends.
    thread_local Cleanup cleanup;
    (void)cleanup;
}

class Client;

// What Activate copies into a new client, and the clients to invalidate when the endpoint goes.
// The set holds plain pointers without a reference; a client enters and removes itself.
struct EndpointState {
    std::mutex lock;
    bool present = true;
    DWORD rate = kDefaultRate;
    WORD channels = kDefaultChannels;
    WORD bits = 32;
    bool isFloat = true;
    std::set<Client*> clients;
};

EndpointState& State()
{
    static EndpointState* state = new EndpointState;  // outlives clients released at exit
    return *state;
}

// Holds the ring between the caller's threads and SDL's audio thread. Pausing and closing the
// device wait for a running callback, so they happen after m_lock is let go: Drain takes the same
// lock.
class Client final : public Counted<IAudioClient> {
public:
    Client(DWORD rate, WORD channels, WORD bits, bool isFloat)
        : m_rate(rate),
          m_channels(channels),
          m_bits(bits),
          m_isFloat(isFloat)
    {
        std::lock_guard<std::mutex> guard(State().lock);
        State().clients.insert(this);
    }

    HRESULT QueryInterface(REFIID interfaceId, void** object) override
    {
        return Query(interfaceId, IID_IAudioClient, object);
    }

    HRESULT Initialize(AUDCLNT_SHAREMODE mode, DWORD flags, REFERENCE_TIME bufferDuration, REFERENCE_TIME,
                       const WAVEFORMATEX* format, const GUID*) override
    {
        if (format == nullptr)
            return E_POINTER;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_invalidated)
                return AUDCLNT_E_DEVICE_INVALIDATED;
            if (m_device != 0)
                return AUDCLNT_E_ALREADY_INITIALIZED;
        }
        if (mode != AUDCLNT_SHAREMODE_SHARED || !(flags & AUDCLNT_STREAMFLAGS_EVENTCALLBACK) || bufferDuration <= 0)
            return E_INVALIDARG;
        // The mix format itself is tested too: after SetMixFormat with 16 bits, GetMixFormat
        // reports that format but Initialize refuses it.
        if (!m_isFloat || m_bits != 32 || format->nChannels != m_channels || format->nSamplesPerSec != m_rate ||
            format->wBitsPerSample != 32)
            return AUDCLNT_E_UNSUPPORTED_FORMAT;

        // Durations are in 100-ns units: 200000 (20 ms) at 48000 Hz gives 960 frames. The division
        // rounds down, so 208 units give 0 frames, which is refused.
        const auto frames = static_cast<UINT>(bufferDuration * m_rate / 10000000);
        if (frames == 0)
            return E_INVALIDARG;
        NoteSdlThread();
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(m_rate);
        want.format = AUDIO_F32SYS;
        want.channels = static_cast<Uint8>(m_channels);
        // A period of about a third of the buffer keeps it topped up without running dry.
        Uint16 period = 64;
        // For 960 frames a third is 320, so the period goes 64, 128, 256 and stops because 512 is
        // too large.
        while (period * 2 <= frames / 3 && period < 4096)
            period *= 2;
        want.samples = period;
        want.callback = &Client::Drain;
        want.userdata = this;
        std::lock_guard<std::mutex> guard(m_lock);
        m_bufferFrames = frames;
        m_ring.assign(static_cast<std::size_t>(frames) * m_channels, 0.0f);
        // With no changes allowed, SDL converts for the hardware itself and Drain gets exactly the
        // format in `want`. The device opens paused until Start. On failure m_device stays 0, so
        // Initialize can be tried again.
        m_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (m_device == 0) {
            ReportNoOutput();
            return AUDCLNT_E_DEVICE_INVALIDATED;
        }
        return S_OK;
    }

    HRESULT GetBufferSize(UINT* frames) override
    {
        return WhileUsable(frames, [&] {
            *frames = m_bufferFrames;
            return S_OK;
        });
    }

    HRESULT GetCurrentPadding(UINT* frames) override
    {
        return WhileUsable(frames, [&] {
            *frames = m_queued;
            return S_OK;
        });
    }

    HRESULT GetMixFormat(WAVEFORMATEX** format) override
    {
        if (format == nullptr)
            return E_POINTER;
        auto* mix = static_cast<WAVEFORMATEXTENSIBLE*>(CoTaskMemAlloc(sizeof(WAVEFORMATEXTENSIBLE)));
        std::memset(mix, 0, sizeof *mix);
        mix->Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
        mix->Format.nChannels = m_channels;
        mix->Format.nSamplesPerSec = m_rate;
        mix->Format.wBitsPerSample = m_bits;
        // With 2 channels of 32 bits a frame is 8 bytes, and 48000 Hz makes 384000 bytes per
        // second.
        mix->Format.nBlockAlign = static_cast<WORD>(m_channels * m_bits / 8);
        mix->Format.nAvgBytesPerSec = m_rate * mix->Format.nBlockAlign;
        mix->Format.cbSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
        mix->Samples.wValidBitsPerSample = m_bits;
        mix->dwChannelMask = m_channels == 2 ? 0x3 : 0;
        mix->SubFormat = m_isFloat ? KSDATAFORMAT_SUBTYPE_IEEE_FLOAT : KSDATAFORMAT_SUBTYPE_PCM;
        *format = &mix->Format;
        return S_OK;
    }

    HRESULT SetEventHandle(HANDLE event) override
    {
        if (event == nullptr || event == INVALID_HANDLE_VALUE)
            return E_INVALIDARG;
        return WhileUsable([&] {
            m_event = event;
            return S_OK;
        });
    }

    HRESULT GetService(REFIID interfaceId, void** object) override;

    HRESULT Start() override
    {
        SDL_AudioDeviceID device = 0;
        const HRESULT result = WhileUsable([&] {
            if (m_started)
                return AUDCLNT_E_NOT_STOPPED;
            if (m_event == nullptr)
                return AUDCLNT_E_EVENTHANDLE_NOT_SET;
            m_started = true;
            device = m_device;
            return S_OK;
        });
        if (result != S_OK)
            return result;
        NoteSdlThread();
        SDL_PauseAudioDevice(device, 0);
        return S_OK;
    }

    HRESULT Stop() override
    {
        SDL_AudioDeviceID device = 0;
        const HRESULT result = WhileUsable([&] {
            if (!m_started)
                return S_FALSE;
            // Cleared before the pause, so a last Drain sends no event. Frames still queued stay
            // in the ring for the next Start.
            m_started = false;
            device = m_device;
            return S_OK;
        });
        if (result != S_OK)
            return result;
        NoteSdlThread();
        SDL_PauseAudioDevice(device, 1);
        return S_OK;
    }

    HRESULT GetBuffer(UINT frames, BYTE** data)
    {
        return WhileUsable(data, [&] {
            if (m_handedOut)
                return AUDCLNT_E_OUT_OF_ORDER;
            // m_queued stays within m_bufferFrames, so the unsigned subtraction cannot wrap. With
            // 960 frames and 700 queued, up to 260 may be asked for, and Drain can only add to
            // that space before ReleaseBuffer.
            if (frames > m_bufferFrames - m_queued)
                return AUDCLNT_E_BUFFER_TOO_LARGE;
            // The caller writes here without the lock, so Drain does not meet half-written frames,
            // and the block is contiguous where the ring would wrap. At least one element keeps
            // the pointer non-null for 0 frames.
            m_staging.resize(std::max<std::size_t>(1, static_cast<std::size_t>(frames) * m_channels));
            m_handedOut = true;
            m_handedFrames = frames;
            *data = reinterpret_cast<BYTE*>(m_staging.data());
            return S_OK;
        });
    }

    HRESULT ReleaseBuffer(UINT frames, DWORD flags)
    {
        return WhileUsable([&] {
            // Too large a count leaves the buffer handed out, so the caller can release it again
            // with a valid one.
            if (!m_handedOut || frames > m_handedFrames)
                return m_handedOut ? AUDCLNT_E_INVALID_SIZE : AUDCLNT_E_OUT_OF_ORDER;
            m_handedOut = false;
            for (UINT f = 0; f < frames; ++f) {
                // Wraps at the ring's end: with 960 frames and m_writeFrame at 900, releasing 100
                // fills frames 900 to 959, then 0 to 39, and m_writeFrame becomes 40.
                float* to = &m_ring[static_cast<std::size_t>((m_writeFrame + f) % m_bufferFrames) * m_channels];
                for (WORD c = 0; c < m_channels; ++c)
                    to[c] = (flags & AUDCLNT_BUFFERFLAGS_SILENT) ? 0.0f : m_staging[f * m_channels + c];
            }
            m_writeFrame = (m_writeFrame + frames) % m_bufferFrames;
            m_queued += frames;
            return S_OK;
        });
    }

    // The endpoint went away: every call fails from now on and no event comes any more.
    void Invalidate()
    {
        SDL_AudioDeviceID device;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_invalidated = true;
            // Taking the id out under the lock keeps the destructor from closing the same device
            // again.
            device = std::exchange(m_device, 0);
        }
        NoteSdlThread();
        if (device != 0)
            SDL_CloseAudioDevice(device);
    }

private:
    ~Client() override
    {
        {
            // Waits for a SetEndpointPresent that is going through the clients, so Invalidate does
            // not run on a destroyed client.
            std::lock_guard<std::mutex> guard(State().lock);
            State().clients.erase(this);
        }
        NoteSdlThread();
        // Drain uses this object through a bare pointer. Closing waits for a running callback, so
        // the ring and the lock can be destroyed afterwards.
        if (m_device != 0)
            SDL_CloseAudioDevice(m_device);
        // Pairs with the SDL_InitSubSystem in Activate; SDL counts these calls, so other clients
        // keep their audio.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // The start every call on a set-up client shares: under the lock, `action` runs only while
    // the client is usable, and the call fails with the reason when it is not.
    template <class Action>
    HRESULT WhileUsable(Action&& action)
    {
        // The mutex is not recursive, so an action must not call another method that takes m_lock.
        std::lock_guard<std::mutex> guard(m_lock);
        if (HRESULT failure = Usable(); failure != S_OK)
            return failure;
        return action();
    }

    // The same for a call that writes its answer through `out`.
    template <class Action>
    HRESULT WhileUsable(const void* out, Action&& action)
    {
        if (out == nullptr)
            return E_POINTER;
        return WhileUsable(std::forward<Action>(action));
    }

    // The lock is held.
    HRESULT Usable()
    {
        NoteSdlThread();
        // Invalidation is tested first because Invalidate also sets m_device to 0, which would
        // otherwise read as not initialized. SDL gives a lost device the stopped status, while a
        // paused one has its own.
        if (m_invalidated || (m_device != 0 && SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED))
            return AUDCLNT_E_DEVICE_INVALIDATED;
        if (m_device == 0)
            return AUDCLNT_E_NOT_INITIALIZED;
        return S_OK;
    }

    // SDL's audio thread: plays what was queued (silence for the rest) and signals the event.
    static void Drain(void* self, Uint8* stream, int bytes)
    {
        auto* client = static_cast<Client*>(self);
        auto* out = reinterpret_cast<float*>(stream);
        HANDLE event;
        {
            std::lock_guard<std::mutex> guard(client->m_lock);
            const UINT channels = client->m_channels;
            // Samples are 4-byte floats, so 2048 bytes in 2 channels are 256 frames. With 100
            // queued, 800 bytes are copied, 1248 zeroed, and m_readFrame moves by 100: late frames
            // are delayed, not skipped.
            const UINT wanted = static_cast<UINT>(bytes) / (4 * channels);
            const UINT played = std::min(wanted, client->m_queued);
            for (UINT f = 0; f < played; ++f) {
                const std::size_t from = static_cast<std::size_t>(client->m_readFrame) * channels;
                std::memcpy(out + static_cast<std::size_t>(f) * channels, &client->m_ring[from], 4 * channels);
                client->m_readFrame = (client->m_readFrame + 1) % client->m_bufferFrames;
            }
            std::memset(out + static_cast<std::size_t>(played) * channels, 0,
                        static_cast<std::size_t>(bytes) - static_cast<std::size_t>(played) * channels * 4);
            client->m_queued -= played;
            // Chosen even when nothing was queued, so a caller that fell behind is still woken.
            // SetEvent follows outside the lock, so the woken thread does not run into it.
            event = client->m_started ? client->m_event : nullptr;
        }
        if (event != nullptr)
            SetEvent(event);
    }

    // Copied from the endpoint at activation and constant since, so they are read without the lock
    // and a later SetMixFormat does not reach them.
    const DWORD m_rate;
    const WORD m_channels;
    const WORD m_bits;
    const bool m_isFloat;
    std::mutex m_lock;
    SDL_AudioDeviceID m_device = 0;
    bool m_invalidated = false;
    bool m_started = false;
    HANDLE m_event = nullptr;
    UINT m_bufferFrames = 0;
    std::vector<float> m_ring;
    // Both indexes count frames and are equal when the ring is empty and when it is full; m_queued
    // tells the two apart.
    UINT m_readFrame = 0;
    UINT m_writeFrame = 0;
    UINT m_queued = 0;
    std::vector<float> m_staging;
    bool m_handedOut = false;
    UINT m_handedFrames = 0;
};

// Its counted reference keeps the client alive after the caller releases the client itself. Render
// clients of one client share its single handed-out buffer.
class RenderClient final : public Counted<IAudioRenderClient> {
public:
    explicit RenderClient(Client* client) : m_client(client) { m_client->AddRef(); }

    HRESULT QueryInterface(REFIID interfaceId, void** object) override
    {
        return Query(interfaceId, IID_IAudioRenderClient, object);
    }
    HRESULT GetBuffer(UINT frames, BYTE** data) override { return m_client->GetBuffer(frames, data); }
    HRESULT ReleaseBuffer(UINT frames, DWORD flags) override { return m_client->ReleaseBuffer(frames, flags); }

private:
    ~RenderClient() override { m_client->Release(); }
    Client* m_client;
};

HRESULT Client::GetService(REFIID interfaceId, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (HRESULT failure = WhileUsable([] { return S_OK; }); failure != S_OK)
        return failure;
    if (!(interfaceId == IID_IAudioRenderClient))
        return E_NOINTERFACE;
    *object = static_cast<IAudioRenderClient*>(new RenderClient(this));
    return S_OK;
}

class Endpoint final : public Counted<IMMDevice> {
public:
    HRESULT QueryInterface(REFIID interfaceId, void** object) override
    {
        return Query(interfaceId, IID_IMMDevice, object);
    }

    HRESULT Activate(REFIID interfaceId, DWORD, void* activationParams, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        if (activationParams != nullptr)
            return E_INVALIDARG;
        if (!(interfaceId == IID_IAudioClient))
            return E_NOINTERFACE;
        EndpointState& state = State();
        DWORD rate;
        WORD channels, bits;
        bool isFloat;
        {
            // The lock covers just the copying, because the constructor of Client takes it again.
            std::lock_guard<std::mutex> guard(state.lock);
            if (!state.present)
                return AUDCLNT_E_DEVICE_INVALIDATED;
            rate = state.rate;
            channels = state.channels;
            bits = state.bits;
            isFloat = state.isFloat;
        }
        // Each client holds the audio subsystem open for its life.
        NoteSdlThread();
        SilenceAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            ReportNoOutput();
            return AUDCLNT_E_DEVICE_INVALIDATED;
        }
        *object = static_cast<IAudioClient*>(new Client(rate, channels, bits, isFloat));
        return S_OK;
    }
};

class Enumerator final : public Counted<IMMDeviceEnumerator> {
public:
    HRESULT QueryInterface(REFIID interfaceId, void** object) override
    {
        return Query(interfaceId, IID_IMMDeviceEnumerator, object);
    }

    HRESULT GetDefaultAudioEndpoint(EDataFlow flow, ERole, IMMDevice** endpoint) override
    {
        if (endpoint == nullptr)
            return E_POINTER;
        *endpoint = nullptr;
        if (flow != eRender)
            return E_NOTFOUND;
        {
            std::lock_guard<std::mutex> guard(State().lock);
            if (!State().present)
                return E_NOTFOUND;
        }
        // No audio driver at all counts as no endpoint.
        NoteSdlThread();
        SilenceAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            ReportNoOutput();
            return E_NOTFOUND;
        }
        // Read before the quit below, which may shut the driver down. This is a probe: the
        // endpoint keeps no hold on the subsystem, its clients do.
        const bool hasOutput = SDL_GetCurrentAudioDriver() != nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (!hasOutput) {
            ReportNoOutput();
            return E_NOTFOUND;
        }
        *endpoint = new Endpoint;
        return S_OK;
    }
};

}  // namespace

// The object starts with one reference and a successful query adds the caller's. Release drops the
// first, which deletes the enumerator when the interface was refused.
HRESULT CreateEnumerator(REFIID interfaceId, void** object)
{
    auto* enumerator = new Enumerator;
    const HRESULT result = enumerator->QueryInterface(interfaceId, object);
    enumerator->Release();
    return result;
}

// The lock is held over the whole loop so that no listed client can finish its destructor
// meanwhile. Setting true again serves new activations; clients already invalidated stay so.
void SetEndpointPresent(bool present)
{
    EndpointState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.present = present;
    if (!present)
        for (Client* client : state.clients)
            client->Invalidate();
}

void SetMixFormat(DWORD rate, WORD channels, WORD bitsPerSample, bool isFloat)
{
    std::lock_guard<std::mutex> guard(State().lock);
    State().rate = rate;
    State().channels = channels;
    State().bits = bitsPerSample;
    State().isFloat = isFloat;
}

void ResetEndpoint()
{
    ForgetNoOutputReport();
    // Has to come before the guard below, since SetMixFormat takes the same lock.
    SetMixFormat(kDefaultRate, kDefaultChannels, 32, true);
    std::lock_guard<std::mutex> guard(State().lock);
    State().present = true;
}

}  // namespace platform::wasapi
