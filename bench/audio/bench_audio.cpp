// Mixing: 48 looping voices (ADPCM at 44.1 kHz, resampled) mixed into one second of 48 kHz
// stereo in 10 ms calls; "realtime_fraction" is the CPU time of that second's mixing over one
// second. Vorbis: the decoder glue (locked library scope, memory callbacks, the library's copy
// allocating from the decoder's arena) against a plain ov_read loop of the system's Tremor over
// the same Ogg stream in the same iterations; "ratio" is glue over plain.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <tremor/ivorbisfile.h>
#include <unistd.h>

#include "Audio/DeferredRelease.h"
#include "Audio/Device.h"
#include "Audio/GlobalData.h"
#include "Audio/LogicalDevice.h"
#include "Audio/Mixer.h"
#include "Audio/Sound.h"
#include "Audio/Tremor/VorbisDecoder.h"
#include "Audio/Wave.h"
#include "wave/WaveWriter.h"

namespace {

using namespace Ostrel::Audio;

std::vector<std::int16_t> Tone(std::uint32_t frames, unsigned channels, std::uint32_t rate, double hz)
{
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * channels);
    for (std::uint32_t f = 0; f < frames; ++f)
        for (unsigned c = 0; c < channels; ++c)
            out[f * channels + c] = static_cast<std::int16_t>(9000.0 * std::sin(2.0 * M_PI * hz * (c + 1) * f / rate));
    return out;
}

WaveFile InMemory(std::vector<std::uint8_t> bytes, const char* name)
{
    auto held = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    WaveFile file;
    file.data = held->data();
    file.size = static_cast<std::uint32_t>(held->size());
    file.nameHash = 1;
    file.name = name;
    file.identity = held->data();
    file.keeper = held;
    return file;
}

// An output that never mixes by itself: the benchmark calls the mixer.
class IdleDevice final : public Device_impl {
public:
    IdleDevice() : Device_impl(48000, 2)
    {
        ResizeBuffers(480);
        SetFadedOut();
    }
};

Device_impl* MakeIdleDevice()
{
    return new IdleDevice;
}

void Mix48Voices(benchmark::State& state)
{
    LogicalDevice::SetRealDeviceFactory(&MakeIdleDevice);
    wavekit::WaveWriter writer(2, 44100);
    writer.AddAdpcm(Tone(44100, 2, 44100, 330.0));
    auto wave = Wave::Create(InMemory(writer.Build(), "mix.wave"));
    PlayParams params;
    params.loopCount = -1;
    params.volume = 0.5f;
    for (int i = 0; i < 48; ++i)
        PlayWave(wave, params);
    GlobalData* global = GlobalData::TryGet().Get();

    std::vector<float> left(480), right(480);
    float* outputs[2] = {left.data(), right.data()};
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int call = 0; call < 100; ++call)
            MixVoices(global, 2, outputs, 480, 48000);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(left.data());
    }
    state.counters["realtime_fraction"] = seconds / static_cast<double>(state.iterations());

    StopAllSounds();
    wave.Reset();
    RunDeferredReleases();
    LogicalDevice::SetRealDeviceFactory(nullptr);
}
BENCHMARK(Mix48Voices)->Unit(benchmark::kMillisecond);

std::vector<std::uint8_t> VorbisStream(std::uint32_t* frames)
{
    const std::string base = "/tmp/ostrel_bench_audio_" + std::to_string(getpid());
    const std::vector<std::uint8_t> wav = wavekit::EncodeWav(Tone(441000, 2, 44100, 440.0), 2, 44100);
    std::ofstream(base + ".wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    const std::string command = std::string(WAVE_CONVERT) + " --codec vorbis " + base + ".wav " + base + ".wave";
    if (std::system(command.c_str()) != 0)
        std::abort();
    std::ifstream in(base + ".wave", std::ios::binary);
    const std::vector<std::uint8_t> wave((std::istreambuf_iterator<char>(in)), {});
    std::remove((base + ".wav").c_str());
    std::remove((base + ".wave").c_str());
    const SegmentView segment{wave.data(), wave.data() + ReadU32(wave.data() + 12)};
    *frames = segment.Frames();
    return std::vector<std::uint8_t>(segment.StreamData(), segment.StreamData() + segment.StreamBytes());
}

struct Memory {
    const std::vector<std::uint8_t>* bytes;
    std::size_t position;
};

void PlainDecode(const std::vector<std::uint8_t>& ogg, std::vector<std::int16_t>& out)
{
    Memory memory{&ogg, 0};
    const ov_callbacks callbacks = {
        [](void* buffer, size_t size, size_t count, void* source) -> size_t {
            auto* m = static_cast<Memory*>(source);
            const size_t n = std::min(count, (m->bytes->size() - m->position) / size);
            std::memcpy(buffer, m->bytes->data() + m->position, n * size);
            m->position += n * size;
            return n;
        },
        [](void* source, ogg_int64_t offset, int whence) -> int {
            auto* m = static_cast<Memory*>(source);
            m->position = static_cast<size_t>(whence == 1 ? m->position + offset
                                              : whence == 2 ? m->bytes->size() + offset
                                                            : offset);
            return 0;
        },
        [](void*) -> int { return 0; },
        [](void* source) -> long { return static_cast<long>(static_cast<Memory*>(source)->position); }};
    OggVorbis_File file;
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0)
        std::abort();
    std::size_t done = 0;
    int bitstream = 0;
    for (long got; (got = ov_read(&file, reinterpret_cast<char*>(out.data() + done),
                                  static_cast<int>((out.size() - done) * 2), &bitstream)) > 0;)
        done += static_cast<std::size_t>(got) / 2;
    ov_clear(&file);
}

void VorbisGlueAgainstPlainOvRead(benchmark::State& state)
{
    std::uint32_t frames = 0;
    const std::vector<std::uint8_t> ogg = VorbisStream(&frames);
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
    VorbisDecoder* decoder = VorbisDecoder::Create();
    double glue = 0.0;
    double plain = 0.0;
    auto timePlain = [&] {
        const auto start = std::chrono::steady_clock::now();
        PlainDecode(ogg, out);
        plain += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(out.data());
    };
    auto timeGlue = [&] {
        const auto start = std::chrono::steady_clock::now();
        decoder->Open(ogg.data(), static_cast<std::uint32_t>(ogg.size()), 2);
        // In the pieces the decoder thread asks for.
        for (std::uint32_t at = 0; at < frames; at += 2000)
            decoder->Read(out.data() + static_cast<std::size_t>(at) * 2, std::min<std::uint32_t>(2000, frames - at));
        decoder->Clear();
        glue += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(out.data());
    };
    // Alternating which goes first keeps cache warmth from favouring either.
    bool plainFirst = true;
    for (auto _ : state) {
        if (plainFirst) {
            timePlain();
            timeGlue();
        } else {
            timeGlue();
            timePlain();
        }
        plainFirst = !plainFirst;
    }
    decoder->Release();
    state.counters["ratio"] = glue / plain;
    state.counters["seconds_of_audio"] = frames / 44100.0;
}
BENCHMARK(VorbisGlueAgainstPlainOvRead)->Unit(benchmark::kMillisecond);

}  // namespace
