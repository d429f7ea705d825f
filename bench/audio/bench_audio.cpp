// Mixing: 48 looping voices of 48 distinct waves (mono and stereo, at four source rates and
// three pitches) mixed into one second of 48 kHz stereo float in 10 ms calls, by the engine's
// mixer and by OpenAL Soft's loopback device with its linear resampler, alternately in the same
// iterations. Both are given the same IMA ADPCM: the engine its waves, and OpenAL Soft their
// codes regrouped into IMA4 blocks (AL_EXT_IMA4 with AL_SOFT_block_alignment, loop points at
// each wave's end). The engine decodes the codes as it mixes, inside its timed mixing. OpenAL
// Soft 1.19 decodes IMA4 once, when a buffer is filled, into 16-bit samples (its buffer size
// says so), so its mixing reads PCM. Two ratios, both the engine's thread processor time over
// OpenAL Soft's in the same iterations:
// - "ratio_OpenAL_Soft_mix": OpenAL Soft's mixing alone; the decoding of its buffers happened
//   untimed, at set-up.
// - "ratio_OpenAL_Soft_load_and_mix": its mixing plus, timed with it, the decoding of as many
//   IMA4 frames per voice as that voice mixes in the second (source rate x pitch): the voice's
//   own blocks, in turn, loaded into a spare buffer up to 8 blocks a call
//   (alBufferData, which decodes them). That is the decoding work the engine does in its mix.
// What else differs: OpenAL Soft's samples are not the engine's, since it rounds each step's
// difference as (2 code + 1) x step / 8 where the engine adds the step's shifted parts, and
// gives each block's coded samples followed by a zero in place of the header's sample; neither
// changes the work. "realtime_fraction" is the engine's time for that second over one second.
// Vorbis: the decoder glue (locked library scope, memory callbacks, the library's copy
// allocating from the decoder's arena) against a plain ov_read loop of the system's Tremor over
// the same Ogg stream in the same iterations; "ratio" is glue over plain, in the thread's processor
// time.

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <benchmark/benchmark.h>

#include <algorithm>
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

#include "Audio/Adpcm.h"
#include "Audio/DeferredRelease.h"
#include "Audio/Device.h"
#include "Audio/GlobalData.h"
#include "Audio/LogicalDevice.h"
#include "Audio/Mixer.h"
#include "Audio/Sound.h"
#include "Audio/Tremor/VorbisDecoder.h"
#include "Audio/Wave.h"
#include "thread_clock.h"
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

constexpr std::uint32_t kOutputRate = 48000;
constexpr std::uint32_t kCallFrames = 480;
constexpr int kCallsPerSecond = 100;
constexpr int kVoices = 48;
constexpr float kVolume = 0.5f;

// Voice i's sound: its own tone, length, channel count, source rate and pitch, as a wave of one
// IMA ADPCM segment.
struct VoiceSound {
    unsigned channels;
    std::uint32_t rate;
    float pitch;
    std::vector<std::uint8_t> wave;
};

std::vector<VoiceSound> VoiceSounds()
{
    constexpr std::uint32_t kRates[] = {22050, 32000, 44100, 48000};
    constexpr float kPitches[] = {1.0f, 0.8f, 1.25f};
    std::vector<VoiceSound> sounds;
    for (int i = 0; i < kVoices; ++i) {
        VoiceSound sound{static_cast<unsigned>(i % 2 + 1), kRates[i / 2 % 4], kPitches[i % 3], {}};
        const auto length = static_cast<std::uint32_t>(sound.rate * (1.0 + 0.05 * (i % 7)));
        wavekit::WaveWriter writer(sound.channels, sound.rate);
        writer.AddAdpcm(Tone(length, sound.channels, sound.rate, 110.0 + 17.0 * i));
        sound.wave = writer.Build();
        sounds.push_back(std::move(sound));
    }
    return sounds;
}

// The wave's IMA ADPCM as IMA4 blocks that decode to the same samples. The wave holds one run of
// codes per channel after a state that precedes the first sample; an IMA4 block opens with one
// sample held whole in a header (with the step index that follows it) and codes the block's
// other samples, the channels interleaved 8 codes at a time. So each header takes the engine
// decoder's state after that sample, and the codes are the wave's own, regrouped. The last
// block is padded with codes past the wave's end, which the buffer's loop points leave out.
constexpr std::uint32_t kIma4BlockFrames = 1017;

struct Ima4Data {
    std::vector<std::uint8_t> blocks;
    std::uint32_t frames;
};

Ima4Data ToIma4(const VoiceSound& sound)
{
    const SegmentView segment{sound.wave.data(), sound.wave.data() + ReadU32(sound.wave.data() + 12)};
    const unsigned channels = sound.channels;
    const std::uint32_t frames = segment.Frames();
    const std::uint32_t channelBytes = 4 + (kIma4BlockFrames - 1) / 2;
    const std::uint32_t blockCount = (frames + kIma4BlockFrames - 1) / kIma4BlockFrames;
    std::vector<std::uint8_t> blocks(static_cast<std::size_t>(blockCount) * channelBytes * channels);
    std::vector<std::int16_t> passed(kIma4BlockFrames);
    for (unsigned c = 0; c < channels; ++c) {
        AdpcmState state;
        std::memcpy(&state, segment.InitialState() + sizeof state * c, sizeof state);
        const std::uint8_t* codes = segment.ChannelData(c);
        for (std::uint32_t b = 0; b < blockCount; ++b) {
            const std::uint32_t first = b * kIma4BlockFrames;
            const std::uint32_t rest = std::min(kIma4BlockFrames, frames - first) - 1;
            std::uint8_t* const block = blocks.data() + static_cast<std::size_t>(b) * channelBytes * channels;
            std::int16_t* out = passed.data();
            DecodeAdpcmChannels(&state, &out, 1, first, 1, &codes);
            block[4 * c] = static_cast<std::uint8_t>(passed[0]);
            block[4 * c + 1] = static_cast<std::uint8_t>(passed[0] >> 8);
            block[4 * c + 2] = static_cast<std::uint8_t>(state.stepIndex);
            for (std::uint32_t k = 0; k < rest; ++k) {
                const std::uint32_t at = first + 1 + k;
                const int code = codes[at / 2] >> (at % 2 * 4) & 15;
                block[4 * channels + (k / 8 * channels + c) * 4 + k % 8 / 2] |= code << (k % 2 * 4);
            }
            DecodeAdpcmChannels(&state, &out, 1, first + 1, rest, &codes);
        }
    }
    return {std::move(blocks), frames};
}

float Peak(const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

// The engine's mixer over the voices, as the output thread calls it.
class EngineMix {
public:
    explicit EngineMix(const std::vector<VoiceSound>& sounds)
    {
        LogicalDevice::SetRealDeviceFactory(&MakeIdleDevice);
        for (const VoiceSound& sound : sounds) {
            const auto wave = Wave::Create(InMemory(sound.wave, "mix.wave"));
            PlayParams params;
            params.loopCount = -1;
            params.volume = kVolume;
            params.pitch = sound.pitch;
            PlayWave(wave, params);
        }
        m_global = GlobalData::TryGet().Get();
    }

    ~EngineMix()
    {
        StopAllSounds();
        RunDeferredReleases();
        LogicalDevice::SetRealDeviceFactory(nullptr);
    }

    void MixOneSecond()
    {
        float* outputs[2] = {m_left.data(), m_right.data()};
        for (int call = 0; call < kCallsPerSecond; ++call)
            MixVoices(m_global, 2, outputs, kCallFrames, kOutputRate);
        benchmark::DoNotOptimize(m_left.data());
        benchmark::DoNotOptimize(m_right.data());
    }

    bool Audible() const { return Peak(m_left) > 0.0f && Peak(m_right) > 0.0f; }

private:
    GlobalData* m_global;
    std::vector<float> m_left = std::vector<float>(kCallFrames);
    std::vector<float> m_right = std::vector<float>(kCallFrames);
};

// OpenAL Soft rendering the same voices into a loopback device: no output thread, the caller
// asks for the samples. Each source plays its buffer straight to the output channels (no
// spatialisation, as the engine mixes) through the linear resampler.
class OpenAlMix {
public:
    explicit OpenAlMix(const std::vector<VoiceSound>& sounds)
    {
        m_device = alcLoopbackOpenDeviceSOFT(nullptr);
        if (!m_device || !alcIsRenderFormatSupportedSOFT(m_device, kOutputRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
            m_error = "no OpenAL Soft loopback device for 48 kHz stereo float";
            return;
        }
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY,
                                     kOutputRate,
                                     ALC_MONO_SOURCES,
                                     kVoices,
                                     ALC_STEREO_SOURCES,
                                     kVoices,
                                     ALC_HRTF_SOFT,
                                     ALC_FALSE,
                                     0};
        m_context = alcCreateContext(m_device, attributes);
        if (!m_context || !alcMakeContextCurrent(m_context)) {
            m_error = "no OpenAL Soft context";
            return;
        }
        for (const char* extension : {"AL_EXT_IMA4", "AL_SOFT_block_alignment", "AL_SOFT_loop_points"})
            if (!alIsExtensionPresent(extension)) {
                m_error = "OpenAL Soft lacks AL_EXT_IMA4, AL_SOFT_block_alignment or AL_SOFT_loop_points";
                return;
            }
        const ALint linear = LinearResampler();
        if (linear < 0) {
            m_error = "OpenAL Soft has no linear resampler";
            return;
        }
        const float gain = std::sqrt(kVolume) * kMasterGain;
        for (const VoiceSound& sound : sounds) {
            ALuint buffer = 0, source = 0;
            alGenBuffers(1, &buffer);
            const Ima4Data ima4 = ToIma4(sound);
            const ALint loop[2] = {0, static_cast<ALint>(ima4.frames)};
            alBufferi(buffer, AL_UNPACK_BLOCK_ALIGNMENT_SOFT, kIma4BlockFrames);
            alBufferData(buffer, sound.channels == 1 ? AL_FORMAT_MONO_IMA4 : AL_FORMAT_STEREO_IMA4, ima4.blocks.data(),
                         static_cast<ALsizei>(ima4.blocks.size()), static_cast<ALsizei>(sound.rate));
            alBufferiv(buffer, AL_LOOP_POINTS_SOFT, loop);
            ALint stored = 0;
            alGetBufferi(buffer, AL_SIZE, &stored);
            m_decodedWhenLoaded = m_decodedWhenLoaded && static_cast<std::size_t>(stored) != ima4.blocks.size();
            m_loads.push_back(LoadWork(sound, ima4));
            alGenSources(1, &source);
            alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
            alSourcei(source, AL_LOOPING, AL_TRUE);
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
            alSourcei(source, AL_SOURCE_RESAMPLER_SOFT, linear);
            alSourcef(source, AL_PITCH, sound.pitch);
            alSourcef(source, AL_GAIN, gain);
            alSourcePlay(source);
            m_buffers.push_back(buffer);
            m_sources.push_back(source);
        }
        if (alGetError() != AL_NO_ERROR)
            m_error = "OpenAL Soft refused a buffer or a source";
    }

    ~OpenAlMix()
    {
        if (m_context) {
            alDeleteSources(static_cast<ALsizei>(m_sources.size()), m_sources.data());
            alDeleteBuffers(static_cast<ALsizei>(m_buffers.size()), m_buffers.data());
            for (const LoadWork& load : m_loads)
                alDeleteBuffers(1, &load.buffer);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(m_context);
        }
        if (m_device)
            alcCloseDevice(m_device);
    }

    const char* Error() const { return m_error; }
    bool DecodedWhenLoaded() const { return m_decodedWhenLoaded; }

    void MixOneSecond()
    {
        for (int call = 0; call < kCallsPerSecond; ++call)
            alcRenderSamplesSOFT(m_device, m_interleaved.data(), kCallFrames);
        benchmark::DoNotOptimize(m_interleaved.data());
    }

    bool Audible() const { return Peak(m_interleaved) > 0.0f; }

    // Loads (and so decodes) as many IMA4 frames of each voice as the voice mixes in a second,
    // whole blocks at a time, the fraction of a block carried to the next second.
    void LoadOneSecond()
    {
        for (LoadWork& load : m_loads) {
            load.owedFrames += load.framesPerSecond;
            auto blocks = static_cast<std::uint32_t>(load.owedFrames / kIma4BlockFrames);
            load.owedFrames -= static_cast<double>(blocks) * kIma4BlockFrames;
            while (blocks > 0) {
                const std::uint32_t n = std::min({blocks, kLoadBlocks, load.blockCount - load.nextBlock});
                alBufferData(load.buffer, load.format, load.blocks.data() + load.nextBlock * load.blockBytes,
                             static_cast<ALsizei>(n * load.blockBytes), load.rate);
                load.nextBlock = (load.nextBlock + n) % load.blockCount;
                blocks -= n;
            }
        }
    }

private:
    static constexpr std::uint32_t kLoadBlocks = 8;

    // A voice's IMA4 blocks and the spare buffer they are loaded into.
    struct LoadWork {
        LoadWork(const VoiceSound& sound, const Ima4Data& ima4)
            : blocks(ima4.blocks),
              blockBytes(static_cast<std::uint32_t>(ima4.blocks.size()) /
                         ((ima4.frames + kIma4BlockFrames - 1) / kIma4BlockFrames)),
              blockCount(static_cast<std::uint32_t>(ima4.blocks.size()) / blockBytes),
              format(sound.channels == 1 ? AL_FORMAT_MONO_IMA4 : AL_FORMAT_STEREO_IMA4),
              rate(static_cast<ALsizei>(sound.rate)),
              framesPerSecond(static_cast<double>(static_cast<float>(sound.rate) * sound.pitch))
        {
            alGenBuffers(1, &buffer);
            alBufferi(buffer, AL_UNPACK_BLOCK_ALIGNMENT_SOFT, kIma4BlockFrames);
        }

        std::vector<std::uint8_t> blocks;
        std::uint32_t blockBytes;
        std::uint32_t blockCount;
        ALenum format;
        ALsizei rate;
        double framesPerSecond;
        double owedFrames = 0.0;
        std::uint32_t nextBlock = 0;
        ALuint buffer = 0;
    };

    static ALint LinearResampler()
    {
        const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
        for (ALint i = 0; i < count; ++i)
            if (std::strcmp(alGetStringiSOFT(AL_RESAMPLER_NAME_SOFT, i), "Linear") == 0)
                return i;
        return -1;
    }

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    const char* m_error = nullptr;
    bool m_decodedWhenLoaded = true;
    std::vector<ALuint> m_buffers, m_sources;
    std::vector<LoadWork> m_loads;
    std::vector<float> m_interleaved = std::vector<float>(kCallFrames * 2);
};

void Mix48Voices(benchmark::State& state)
{
    const std::vector<VoiceSound> sounds = VoiceSounds();
    EngineMix engine(sounds);
    OpenAlMix openAl(sounds);
    if (openAl.Error()) {
        state.SkipWithError(openAl.Error());
        return;
    }
    // Both mix on this thread (the loopback device renders in the call), so its processor time
    // is theirs alone, whatever else the machine runs.
    using Clock = bench::ThreadClock;
    Clock::duration engineTime{}, openAlTime{}, openAlLoadTime{};
    auto timed = [](Clock::duration& total, auto&& work) {
        const auto start = Clock::now();
        work();
        total += Clock::now() - start;
    };
    auto engineSecond = [&] { timed(engineTime, [&] { engine.MixOneSecond(); }); };
    auto openAlSecond = [&] {
        timed(openAlLoadTime, [&] { openAl.LoadOneSecond(); });
        timed(openAlTime, [&] { openAl.MixOneSecond(); });
    };
    // Alternating which goes first keeps cache warmth from favouring either.
    bool engineFirst = true;
    for (auto _ : state) {
        if (engineFirst) {
            engineSecond();
            openAlSecond();
        } else {
            openAlSecond();
            engineSecond();
        }
        engineFirst = !engineFirst;
    }
    if (!engine.Audible() || !openAl.Audible())
        state.SkipWithError("a mix came out silent");
    if (alGetError() != AL_NO_ERROR)
        state.SkipWithError("OpenAL Soft refused a load");
    const double engineSeconds = std::chrono::duration<double>(engineTime).count();
    const double openAlSeconds = std::chrono::duration<double>(openAlTime).count();
    if (openAl.DecodedWhenLoaded()) {
        state.SetLabel("MixVoices decoding IMA ADPCM as it mixes; OpenAL Soft decoding IMA4 at load");
        state.counters["ratio_OpenAL_Soft_load_and_mix"] =
            engineSeconds / (openAlSeconds + std::chrono::duration<double>(openAlLoadTime).count());
    } else {
        state.SetLabel("MixVoices decoding IMA ADPCM as it mixes; OpenAL Soft decoding IMA4 as it mixes");
    }
    state.counters["ratio_OpenAL_Soft_mix"] = engineSeconds / openAlSeconds;
    state.counters["realtime_fraction"] = engineSeconds / static_cast<double>(state.iterations());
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
            m->position = static_cast<size_t>(whence == 1   ? m->position + offset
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
        const auto start = bench::ThreadClock::now();
        PlainDecode(ogg, out);
        plain += std::chrono::duration<double>(bench::ThreadClock::now() - start).count();
        benchmark::DoNotOptimize(out.data());
    };
    auto timeGlue = [&] {
        const auto start = bench::ThreadClock::now();
        decoder->Open(ogg.data(), static_cast<std::uint32_t>(ogg.size()), 2);
        // In the pieces the decoder thread asks for.
        for (std::uint32_t at = 0; at < frames; at += 2000)
            decoder->Read(out.data() + static_cast<std::size_t>(at) * 2, std::min<std::uint32_t>(2000, frames - at));
        decoder->Clear();
        glue += std::chrono::duration<double>(bench::ThreadClock::now() - start).count();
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
    state.SetLabel("Vorbis decoder glue vs plain ov_read");
    state.counters["ratio"] = glue / plain;
    state.counters["seconds_of_audio"] = frames / 44100.0;
}
BENCHMARK(VorbisGlueAgainstPlainOvRead)->Unit(benchmark::kMillisecond);

}  // namespace
