// wave_player: plays a ".wave" file through the engine's audio output (the logical device on
// the default SDL output).
//
//   wave_player [--loop] [--seconds N] [--volume V] [--pitch P] FILE
//
// With SDL_AUDIODRIVER=disk (and SDL_DISKAUDIOFILE=PATH) the mixed output goes to a file.
// Ctrl-C or SIGTERM stops the playback and ends the program as its end does.

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Audio/DeferredRelease.h"
#include "Audio/Device.h"
#include "Audio/GlobalData.h"
#include "Audio/Sound.h"
#include "Audio/Wave.h"
#include "Win/Hash/Hash.h"
#include "command_line/CommandLine.h"
#include "files/Files.h"

namespace {

volatile sig_atomic_t g_stopRequested = 0;

void RequestStop(int)
{
    g_stopRequested = 1;
}

// Ctrl-C and SIGTERM end the playback as its end or time limit does. Set before the audio
// output starts, so that SDL, which leaves a handler it finds in place, does not turn them
// into a quit event that no window is there to take.
void StopOnSignals()
{
    struct sigaction action = {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

constexpr const char* kUsage =
    "usage: wave_player [--loop] [--seconds N] [--volume V] [--pitch P] FILE\n"
    "  --loop       play the loop region for ever (10 seconds unless --seconds says otherwise)\n"
    "  --seconds N  stop after N seconds\n"
    "  --volume V   from 0 (silent); 1 is the wave's own level\n"
    "  --pitch P    above 0; 1 plays at the wave's own rate\n";

struct Options {
    Ostrel::Audio::PlayParams params;
    double seconds = 0.0;
    std::string path;
};

Options ParseOptions(const std::vector<std::string>& args)
{
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--loop") {
            options.params.loopCount = -1;
        } else if (arg == "--seconds") {
            options.seconds = tools::ParseNumber(arg, tools::OptionValue(args, i));
            if (options.seconds <= 0.0)
                throw tools::xUsage("--seconds must be above 0");
        } else if (arg == "--volume") {
            options.params.volume = static_cast<float>(tools::ParseNumber(arg, tools::OptionValue(args, i)));
            if (options.params.volume < 0.0f)
                throw tools::xUsage("--volume must not be below 0");
        } else if (arg == "--pitch") {
            options.params.pitch = static_cast<float>(tools::ParseNumber(arg, tools::OptionValue(args, i)));
            if (!(options.params.pitch > 0.0f))
                throw tools::xUsage("--pitch must be above 0");
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw tools::xUsage("unknown option \"" + arg + "\"");
        } else if (options.path.empty()) {
            options.path = arg;
        } else {
            throw tools::xUsage("give one wave file");
        }
    }
    if (options.path.empty())
        throw tools::xUsage("give one wave file");
    if (options.params.loopCount < 0 && options.seconds == 0.0)
        options.seconds = 10.0;
    return options;
}

bool OnRealOutput()
{
    auto global = Ostrel::Audio::GlobalData::TryGet();
    bool real = false;
    if (Ostrel::Audio::Device_impl* device = global->device->CurrentDevice(&real))
        device->Release();
    return real;
}

// Plays until the sound ends or the time is up.
void Play(const Ostrel::Reference<Ostrel::Audio::Wave>& wave, const Options& options)
{
    std::printf("%s: %u channel(s), %u Hz, %u segment(s)\n", wave->Name(), wave->Channels(), wave->SampleRate(),
                wave->SegmentCount());
    std::fflush(stdout);
    // Without an output the engine mixes into silence, and nobody would hear a thing.
    if (!OnRealOutput())
        throw std::runtime_error("no audio output device could be opened (SDL_AUDIODRIVER names the driver)");
    const Ostrel::SoundHandle handle = Ostrel::Audio::PlayWave(wave, options.params);
    if (handle == 0)
        throw std::runtime_error("the engine gave no sound handle for \"" + options.path + "\"");
    const auto start = std::chrono::steady_clock::now();
    while (Ostrel::Audio::IsSoundPlaying(handle) && !g_stopRequested) {
        if (options.seconds > 0.0 &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= options.seconds)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The loaded wave; whichever way playing ends, every sound stops before the wave goes.
struct LoadedWave {
    Ostrel::Reference<Ostrel::Audio::Wave> wave;
    ~LoadedWave()
    {
        Ostrel::Audio::StopAllSounds();
        wave.Reset();
        Ostrel::Audio::RunDeferredReleases();
    }
};

int PlayFile(const std::vector<std::string>& args)
{
    const Options options = ParseOptions(args);
    const auto bytes = std::make_shared<const std::vector<std::uint8_t>>(tools::ReadFile(options.path));
    StopOnSignals();
    Ostrel::Audio::WaveFile file;
    file.data = bytes->data();
    file.size = static_cast<std::uint32_t>(bytes->size());
    file.name = options.path.substr(options.path.find_last_of('/') + 1);
    file.nameHash = Ostrel::HashFileName(file.name.c_str());
    file.identity = bytes->data();
    file.keeper = bytes;
    const LoadedWave loaded{Ostrel::Audio::Wave::Create(std::move(file))};
    Play(loaded.wave, options);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return tools::RunCommandLine("wave_player", kUsage, argc, argv, PlayFile);
}
