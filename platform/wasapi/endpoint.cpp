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

namespace platform::wasapi {
namespace {

constexpr DWORD kDefaultRate = 48000;
constexpr WORD kDefaultChannels = 2;

// A COM object with an interlocked count that deletes itself at 0.
template <class Interface>
class Counted : public Interface {
public:
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        const ULONG left = --references_;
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
    std::atomic<ULONG> references_{1};
};

// SDL keeps data per calling thread (its error text) and frees it only for the threads it
// made itself; every thread that calls it from here frees that data when it ends.
void NoteSdlThread()
{
    struct Cleanup {
        ~Cleanup() { SDL_TLSCleanup(); }
    };
    thread_local Cleanup cleanup;
    (void)cleanup;
}

class Client;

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

class Client final : public Counted<IAudioClient> {
public:
    Client(DWORD rate, WORD channels, WORD bits, bool isFloat)
        : rate_(rate), channels_(channels), bits_(bits), isFloat_(isFloat)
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
            std::lock_guard<std::mutex> guard(lock_);
            if (invalidated_)
                return AUDCLNT_E_DEVICE_INVALIDATED;
            if (device_ != 0)
                return AUDCLNT_E_ALREADY_INITIALIZED;
        }
        if (mode != AUDCLNT_SHAREMODE_SHARED || !(flags & AUDCLNT_STREAMFLAGS_EVENTCALLBACK) || bufferDuration <= 0)
            return E_INVALIDARG;
        if (!isFloat_ || bits_ != 32 || format->nChannels != channels_ || format->nSamplesPerSec != rate_ ||
            format->wBitsPerSample != 32)
            return AUDCLNT_E_UNSUPPORTED_FORMAT;

        const auto frames = static_cast<UINT>(bufferDuration * rate_ / 10000000);
        if (frames == 0)
            return E_INVALIDARG;
        NoteSdlThread();
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(rate_);
        want.format = AUDIO_F32SYS;
        want.channels = static_cast<Uint8>(channels_);
        // A period of about a third of the buffer keeps it topped up without running dry.
        Uint16 period = 64;
        while (period * 2 <= frames / 3 && period < 4096)
            period *= 2;
        want.samples = period;
        want.callback = &Client::Drain;
        want.userdata = this;
        std::lock_guard<std::mutex> guard(lock_);
        bufferFrames_ = frames;
        ring_.assign(static_cast<std::size_t>(frames) * channels_, 0.0f);
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device_ == 0)
            return AUDCLNT_E_DEVICE_INVALIDATED;
        return S_OK;
    }

    HRESULT GetBufferSize(UINT* frames) override
    {
        return WhileUsable(frames, [&] {
            *frames = bufferFrames_;
            return S_OK;
        });
    }

    HRESULT GetCurrentPadding(UINT* frames) override
    {
        return WhileUsable(frames, [&] {
            *frames = queued_;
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
        mix->Format.nChannels = channels_;
        mix->Format.nSamplesPerSec = rate_;
        mix->Format.wBitsPerSample = bits_;
        mix->Format.nBlockAlign = static_cast<WORD>(channels_ * bits_ / 8);
        mix->Format.nAvgBytesPerSec = rate_ * mix->Format.nBlockAlign;
        mix->Format.cbSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
        mix->Samples.wValidBitsPerSample = bits_;
        mix->dwChannelMask = channels_ == 2 ? 0x3 : 0;
        mix->SubFormat = isFloat_ ? KSDATAFORMAT_SUBTYPE_IEEE_FLOAT : KSDATAFORMAT_SUBTYPE_PCM;
        *format = &mix->Format;
        return S_OK;
    }

    HRESULT SetEventHandle(HANDLE event) override
    {
        if (event == nullptr || event == INVALID_HANDLE_VALUE)
            return E_INVALIDARG;
        return WhileUsable([&] {
            event_ = event;
            return S_OK;
        });
    }

    HRESULT GetService(REFIID interfaceId, void** object) override;

    HRESULT Start() override
    {
        SDL_AudioDeviceID device = 0;
        const HRESULT result = WhileUsable([&] {
            if (started_)
                return AUDCLNT_E_NOT_STOPPED;
            if (event_ == nullptr)
                return AUDCLNT_E_EVENTHANDLE_NOT_SET;
            started_ = true;
            device = device_;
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
            if (!started_)
                return S_FALSE;
            started_ = false;
            device = device_;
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
            if (handedOut_)
                return AUDCLNT_E_OUT_OF_ORDER;
            if (frames > bufferFrames_ - queued_)
                return AUDCLNT_E_BUFFER_TOO_LARGE;
            staging_.resize(std::max<std::size_t>(1, static_cast<std::size_t>(frames) * channels_));
            handedOut_ = true;
            handedFrames_ = frames;
            *data = reinterpret_cast<BYTE*>(staging_.data());
            return S_OK;
        });
    }

    HRESULT ReleaseBuffer(UINT frames, DWORD flags)
    {
        return WhileUsable([&] {
            if (!handedOut_ || frames > handedFrames_)
                return handedOut_ ? AUDCLNT_E_INVALID_SIZE : AUDCLNT_E_OUT_OF_ORDER;
            handedOut_ = false;
            for (UINT f = 0; f < frames; ++f) {
                float* to = &ring_[static_cast<std::size_t>((writeFrame_ + f) % bufferFrames_) * channels_];
                for (WORD c = 0; c < channels_; ++c)
                    to[c] = (flags & AUDCLNT_BUFFERFLAGS_SILENT) ? 0.0f : staging_[f * channels_ + c];
            }
            writeFrame_ = (writeFrame_ + frames) % bufferFrames_;
            queued_ += frames;
            return S_OK;
        });
    }

    // The endpoint went away: every call fails from now on and no event comes any more.
    void Invalidate()
    {
        SDL_AudioDeviceID device;
        {
            std::lock_guard<std::mutex> guard(lock_);
            invalidated_ = true;
            device = std::exchange(device_, 0);
        }
        NoteSdlThread();
        if (device != 0)
            SDL_CloseAudioDevice(device);
    }

private:
    ~Client() override
    {
        {
            std::lock_guard<std::mutex> guard(State().lock);
            State().clients.erase(this);
        }
        NoteSdlThread();
        if (device_ != 0)
            SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // The start every call on a set-up client shares: under the lock, `action` runs only while
    // the client is usable, and the call fails with the reason when it is not.
    template <class Action>
    HRESULT WhileUsable(Action&& action)
    {
        std::lock_guard<std::mutex> guard(lock_);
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
        if (invalidated_ || (device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED))
            return AUDCLNT_E_DEVICE_INVALIDATED;
        if (device_ == 0)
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
            std::lock_guard<std::mutex> guard(client->lock_);
            const UINT channels = client->channels_;
            const UINT wanted = static_cast<UINT>(bytes) / (4 * channels);
            const UINT played = std::min(wanted, client->queued_);
            for (UINT f = 0; f < played; ++f) {
                const std::size_t from = static_cast<std::size_t>(client->readFrame_) * channels;
                std::memcpy(out + static_cast<std::size_t>(f) * channels, &client->ring_[from], 4 * channels);
                client->readFrame_ = (client->readFrame_ + 1) % client->bufferFrames_;
            }
            std::memset(out + static_cast<std::size_t>(played) * channels, 0,
                        static_cast<std::size_t>(bytes) - static_cast<std::size_t>(played) * channels * 4);
            client->queued_ -= played;
            event = client->started_ ? client->event_ : nullptr;
        }
        if (event != nullptr)
            SetEvent(event);
    }

    const DWORD rate_;
    const WORD channels_;
    const WORD bits_;
    const bool isFloat_;
    std::mutex lock_;
    SDL_AudioDeviceID device_ = 0;
    bool invalidated_ = false;
    bool started_ = false;
    HANDLE event_ = nullptr;
    UINT bufferFrames_ = 0;
    std::vector<float> ring_;
    UINT readFrame_ = 0;
    UINT writeFrame_ = 0;
    UINT queued_ = 0;
    std::vector<float> staging_;
    bool handedOut_ = false;
    UINT handedFrames_ = 0;
};

class RenderClient final : public Counted<IAudioRenderClient> {
public:
    explicit RenderClient(Client* client) : client_(client) { client_->AddRef(); }

    HRESULT QueryInterface(REFIID interfaceId, void** object) override
    {
        return Query(interfaceId, IID_IAudioRenderClient, object);
    }
    HRESULT GetBuffer(UINT frames, BYTE** data) override { return client_->GetBuffer(frames, data); }
    HRESULT ReleaseBuffer(UINT frames, DWORD flags) override { return client_->ReleaseBuffer(frames, flags); }

private:
    ~RenderClient() override { client_->Release(); }
    Client* client_;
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
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return AUDCLNT_E_DEVICE_INVALIDATED;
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
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return E_NOTFOUND;
        const bool hasOutput = SDL_GetCurrentAudioDriver() != nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (!hasOutput)
            return E_NOTFOUND;
        *endpoint = new Endpoint;
        return S_OK;
    }
};

}  // namespace

HRESULT CreateEnumerator(REFIID interfaceId, void** object)
{
    auto* enumerator = new Enumerator;
    const HRESULT result = enumerator->QueryInterface(interfaceId, object);
    enumerator->Release();
    return result;
}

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
    SetMixFormat(kDefaultRate, kDefaultChannels, 32, true);
    std::lock_guard<std::mutex> guard(State().lock);
    State().present = true;
}

}  // namespace platform::wasapi
