/*
 * Drives the WASAPI layer over SDL's audio drivers and checks its mix format, buffer accounting,
 * error codes, loss of the endpoint and behaviour when no output opens. An Output runs the chain
 * from enumerator to device, client and render service; a test then fills the buffer, starts the
 * client and waits on its event while the padding falls. The endpoint and SDL's environment
 * variables are shared by the whole process, so a driver is chosen before ResetEndpoint is called.
 * The last test covers registering and reverting an avrt thread task.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "avrt/avrt.h"
#include "diagnostics/diagnostics.h"
#include "kernel32/handle.h"
#include "kernel32/sync.h"
#include "kernel32/wait.h"
#include "wasapi/audioclient.h"
#include "wasapi/com.h"
#include "wasapi/endpoint.h"
#include "wasapi/mmdevice.h"

namespace {

// Owns one COM reference and releases it when it goes out of scope. The overloaded & yields the
// address of the raw pointer for out parameters and releases nothing beforehand, so fill each
// object once and do not copy it.
template <class T>
struct Com {
    T* p = nullptr;
    ~Com()
    {
        if (p)
            p->Release();
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

// One endpoint's client, initialised for 16 ms of shared-mode buffer with its event.
struct Output {
    Com<IMMDeviceEnumerator> enumerator;
    Com<IMMDevice> device;
    Com<IAudioClient> client;
    Com<IAudioRenderClient> render;
    // Allocated by GetMixFormat and owned here; the destructor frees it with CoTaskMemFree.
    WAVEFORMATEX* format = nullptr;
    HANDLE event = nullptr;
    UINT frames = 0;

    // Uses EXPECT throughout because GoogleTest's ASSERT macros return from the function, which a
    // constructor does not allow.
    Output()
    {
        // Without hardware the tests play to SDL's dummy output unless told otherwise.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Comes after the driver is chosen, so that the endpoint starts afresh for this test.
        platform::wasapi::ResetEndpoint();
        EXPECT_EQ(CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL, IID_IMMDeviceEnumerator,
                                   reinterpret_cast<void**>(&enumerator)),
                  S_OK);
        EXPECT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device), S_OK);
        EXPECT_EQ(device->Activate(IID_IAudioClient, CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&client)), S_OK);
        EXPECT_EQ(client->GetMixFormat(&format), S_OK);
        // The duration counts units of 100 ns: 160000 of them are 16 ms.
        EXPECT_EQ(
            client->Initialize(AUDCLNT_SHAREMODE_SHARED, AUDCLNT_STREAMFLAGS_EVENTCALLBACK, 160000, 0, format, nullptr),
            S_OK);
        // An auto-reset event: a successful wait consumes the signal, so the next wait needs a new
        // one from the endpoint.
        event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        EXPECT_EQ(client->SetEventHandle(event), S_OK);
        EXPECT_EQ(client->GetBufferSize(&frames), S_OK);
        EXPECT_EQ(client->GetService(IID_IAudioRenderClient, reinterpret_cast<void**>(&render)), S_OK);
    }
    ~Output()
    {
        if (client.p)
            client->Stop();
        // Releases the render service and the client before the event they use is closed. The
        // pointers are nulled because the members' own destructors still run after this body and
        // would otherwise release them again.
        render.~Com();
        render.p = nullptr;
        client.~Com();
        client.p = nullptr;
        CloseHandle(event);
        CoTaskMemFree(format);
    }

    // Fills count frames with one value and returns GetBuffer's error if there is no room. A frame
    // holds one float per channel, so 10 stereo frames are 20 samples; the mix format must be
    // 32-bit float.
    HRESULT Write(UINT count, float value)
    {
        BYTE* data = nullptr;
        HRESULT hr = render->GetBuffer(count, &data);
        if (FAILED(hr))
            return hr;
        auto* samples = reinterpret_cast<float*>(data);
        for (UINT i = 0; i < count * format->nChannels; ++i)
            samples[i] = value;
        return render->ReleaseBuffer(count, 0);
    }
};

}  // namespace

TEST(Wasapi, DefaultEndpointOffersA32BitFloatMixFormatAndDrainsInRealTime)
{
    Output out;
    ASSERT_EQ(out.format->wFormatTag, WAVE_FORMAT_EXTENSIBLE);
    const auto* ext = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(out.format);
    EXPECT_TRUE(ext->SubFormat == KSDATAFORMAT_SUBTYPE_IEEE_FLOAT);
    EXPECT_EQ(ext->Samples.wValidBitsPerSample, 32);
    // At 48000 Hz, for example, 16 ms are 768 frames.
    EXPECT_EQ(out.frames, out.format->nSamplesPerSec * 16 / 1000);

    ASSERT_EQ(out.Write(out.frames, 0.25f), S_OK);
    UINT padding = 0;
    EXPECT_EQ(out.client->GetCurrentPadding(&padding), S_OK);
    // Nothing drains before Start, so the whole buffer still counts as padding.
    EXPECT_EQ(padding, out.frames);
    ASSERT_EQ(out.client->Start(), S_OK);
    // The endpoint consumes the buffer and signals; generous bound against a hang only.
    ASSERT_EQ(WaitForSingleObject(out.event, 5000), WAIT_OBJECT_0);
    // The first signal need not mean that frames have gone, so the padding is polled for up to 100
    // waits of 100 ms.
    for (int i = 0; i < 100 && padding == out.frames; ++i) {
        WaitForSingleObject(out.event, 100);
        out.client->GetCurrentPadding(&padding);
    }
    EXPECT_LT(padding, out.frames);
    EXPECT_EQ(out.client->Stop(), S_OK);
    // Stopping a stopped client is not an error, but S_FALSE tells it apart.
    EXPECT_EQ(out.client->Stop(), S_FALSE);
}

TEST(Wasapi, MisuseIsRefusedWithTheClientCodes)
{
    Output out;
    BYTE* data = nullptr;
    EXPECT_EQ(out.render->GetBuffer(out.frames + 1, &data), AUDCLNT_E_BUFFER_TOO_LARGE);
    ASSERT_EQ(out.render->GetBuffer(10, &data), S_OK);
    EXPECT_EQ(out.render->GetBuffer(10, &data), AUDCLNT_E_OUT_OF_ORDER);
    // A refused release leaves the packet open, which is why releasing the right 10 frames
    // succeeds next.
    EXPECT_EQ(out.render->ReleaseBuffer(11, 0), AUDCLNT_E_INVALID_SIZE);
    EXPECT_EQ(out.render->ReleaseBuffer(10, AUDCLNT_BUFFERFLAGS_SILENT), S_OK);
    EXPECT_EQ(out.client->Initialize(AUDCLNT_SHAREMODE_SHARED, AUDCLNT_STREAMFLAGS_EVENTCALLBACK, 160000, 0, out.format,
                                     nullptr),
              AUDCLNT_E_ALREADY_INITIALIZED);
    ASSERT_EQ(out.client->Start(), S_OK);
    EXPECT_EQ(out.client->Start(), AUDCLNT_E_NOT_STOPPED);

    void* object = nullptr;
    // An interface id is passed where a class id belongs, so no such class is found and the out
    // pointer stays null.
    EXPECT_EQ(CoCreateInstance(IID_IAudioClient, nullptr, CLSCTX_ALL, IID_IMMDeviceEnumerator, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
}

TEST(Wasapi, ANonFloatMixFormatCannotBeInitialised)
{
    // Builds the chain by hand, as Output expects Initialize to succeed. The 16-bit format can be
    // queried but not initialised.
    platform::wasapi::SetMixFormat(44100, 2, 16, false);
    Com<IMMDeviceEnumerator> enumerator;
    Com<IMMDevice> device;
    Com<IAudioClient> client;
    ASSERT_EQ(CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL, IID_IMMDeviceEnumerator,
                               reinterpret_cast<void**>(&enumerator)),
              S_OK);
    ASSERT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device), S_OK);
    ASSERT_EQ(device->Activate(IID_IAudioClient, CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&client)), S_OK);
    WAVEFORMATEX* format = nullptr;
    ASSERT_EQ(client->GetMixFormat(&format), S_OK);
    EXPECT_EQ(format->wBitsPerSample, 16);
    EXPECT_EQ(
        client->Initialize(AUDCLNT_SHAREMODE_SHARED, AUDCLNT_STREAMFLAGS_EVENTCALLBACK, 160000, 0, format, nullptr),
        AUDCLNT_E_UNSUPPORTED_FORMAT);
    CoTaskMemFree(format);
    // Undoes SetMixFormat, which would otherwise carry over to later tests.
    platform::wasapi::ResetEndpoint();
}

TEST(Wasapi, LosingTheEndpointInvalidatesItsClientsUntilItReturns)
{
    Output out;
    ASSERT_EQ(out.client->Start(), S_OK);
    platform::wasapi::SetEndpointPresent(false);
    UINT padding = 0;
    EXPECT_EQ(out.client->GetCurrentPadding(&padding), AUDCLNT_E_DEVICE_INVALIDATED);
    BYTE* data = nullptr;
    EXPECT_EQ(out.render->GetBuffer(1, &data), AUDCLNT_E_DEVICE_INVALIDATED);
    // No more buffer events.
    ResetEvent(out.event);
    // A signal from before the loss may have been pending; with that reset, a wake-up here could
    // only come from a new one.
    EXPECT_EQ(WaitForSingleObject(out.event, 100), WAIT_TIMEOUT);
    Com<IMMDevice> none;
    EXPECT_EQ(out.enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &none), E_NOTFOUND);

    platform::wasapi::SetEndpointPresent(true);
    Com<IMMDevice> again;
    EXPECT_EQ(out.enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &again), S_OK);
    // The old client stays dead.
    EXPECT_EQ(out.client->GetCurrentPadding(&padding), AUDCLNT_E_DEVICE_INVALIDATED);
}

TEST(Wasapi, DiskDriverWritesWhatWasPlayed)
{
    // The process id keeps test runs side by side from sharing a file.
    const std::string path = "/tmp/ostrel_wasapi_disk_" + std::to_string(getpid()) + ".raw";
    // Overwrites any earlier choice; Output's own setenv does not overwrite, so "disk" stays in
    // force.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    {
        // Lives in its own block so that its destructor has stopped and released the client before
        // the file is read.
        Output out;
        ASSERT_EQ(out.Write(out.frames, 0.5f), S_OK);
        ASSERT_EQ(out.client->Start(), S_OK);
        UINT padding = out.frames;
        for (int i = 0; i < 100 && padding > 0; ++i) {
            WaitForSingleObject(out.event, 100);
            out.client->GetCurrentPadding(&padding);
        }
        EXPECT_EQ(padding, 0u);
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::remove(path.c_str());
    std::vector<float> samples(bytes.size() / 4);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
    // Counts matching samples instead of comparing the whole file, since silence may surround
    // them. At least 768 frames of two channels, 1536 samples, must have the written value.
    int loud = 0;
    for (float s : samples)
        loud += std::fabs(s - 0.5f) < 1e-6f;
    EXPECT_GE(loud, 768 * 2);
}

namespace {

// Opens the default endpoint's output as the engine does, with stderr kept in the file.
bool OpenOutputInto(const std::string& errors)
{
    // Flushes first, so text buffered earlier goes to the real stderr and not into the file.
    // Redirecting descriptor 2 itself also catches what libraries print without going through this
    // program's stream.
    std::fflush(stderr);
    const int saved = dup(2);
    const int file = open(errors.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    dup2(file, 2);
    Com<IMMDeviceEnumerator> enumerator;
    Com<IMMDevice> device;
    Com<IAudioClient> client;
    WAVEFORMATEX* format = nullptr;
    const bool opened =
        CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL, IID_IMMDeviceEnumerator,
                         reinterpret_cast<void**>(&enumerator)) == S_OK &&
        enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device) == S_OK &&
        device->Activate(IID_IAudioClient, CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&client)) == S_OK &&
        client->GetMixFormat(&format) == S_OK &&
        client->Initialize(AUDCLNT_SHAREMODE_SHARED, AUDCLNT_STREAMFLAGS_EVENTCALLBACK, 160000, 0, format, nullptr) ==
            S_OK;
    // The format is still null if an earlier step of the chain failed, and CoTaskMemFree accepts
    // null.
    CoTaskMemFree(format);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(file);
    return opened;
}

}  // namespace

// A machine without sound hardware: SDL's ALSA output (when SDL has one) fails to open, and a
// driver that does not exist fails at once. Neither prints anything but one line of the
// platform's own, however often the engine tries again.
TEST(Wasapi, AnOutputThatCannotOpenIsReportedInOneLineOnly)
{
    const std::string errors = "/tmp/ostrel_wasapi_errors_" + std::to_string(getpid()) + ".txt";
    for (const char* driver : {"alsa", "no_such_driver"}) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        platform::wasapi::ResetEndpoint();
        std::vector<std::string> notes;
        // The sink holds a reference to notes, so it is removed before notes goes out of scope at
        // the end of the round.
        platform::SetDiagnosticSink([&](const std::string& note) { notes.push_back(note); });
        const bool opened = OpenOutputInto(errors);
        // The second attempt must end like the first and add no second note.
        const bool again = OpenOutputInto(errors);
        platform::SetDiagnosticSink(nullptr);
        std::ifstream in(errors);
        const std::string printed((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(printed, "") << driver;
        EXPECT_EQ(opened, again) << driver;
        // Both outcomes are allowed, since a machine with sound hardware may open ALSA.
        if (opened)
            EXPECT_TRUE(notes.empty()) << driver;
        else
            EXPECT_EQ(notes, std::vector<std::string>{"no audio device: playing without sound"}) << driver;
    }
    std::remove(errors.c_str());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(Avrt, RegistrationSucceedsAndReverts)
{
    DWORD index = 0;
    HANDLE task = AvSetMmThreadCharacteristicsW(u"Audio", &index);
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(AvRevertMmThreadCharacteristics(task));
    EXPECT_FALSE(AvRevertMmThreadCharacteristics(nullptr));
}
