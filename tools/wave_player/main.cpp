// wave_player: plays a ".wave" file through the engine's audio output (the logical device: the
// default SDL output, or silence when none opens).
//
//   wave_player [--loop] [--seconds N] [--volume V] [--pitch P] FILE
//
// With SDL_AUDIODRIVER=disk (and SDL_DISKAUDIOFILE=PATH) the mixed output goes to a file.
// Ctrl-C or SIGTERM stops the playback and ends the program as its end does.

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Audio/DeferredRelease.h"
#include "Audio/Sound.h"
#include "Audio/Wave.h"
#include "Win/Hash/Hash.h"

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

int Usage()
{
    std::fprintf(stderr, "usage: wave_player [--loop] [--seconds N] [--volume V] [--pitch P] FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    Ostrel::Audio::PlayParams params;
    double seconds = 0.0;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--loop")
            params.loopCount = -1;
        else if (arg == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (arg == "--volume" && i + 1 < argc)
            params.volume = static_cast<float>(std::atof(argv[++i]));
        else if (arg == "--pitch" && i + 1 < argc)
            params.pitch = static_cast<float>(std::atof(argv[++i]));
        else if (!arg.empty() && arg[0] != '-' && path.empty())
            path = arg;
        else
            return Usage();
    }
    if (path.empty())
        return Usage();
    if (params.loopCount < 0 && seconds <= 0.0)
        seconds = 10.0;

    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "wave_player: cannot read \"%s\"\n", path.c_str());
        return 1;
    }
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                                   std::istreambuf_iterator<char>());
    StopOnSignals();
    try {
        Ostrel::Audio::WaveFile file;
        file.data = bytes->data();
        file.size = static_cast<std::uint32_t>(bytes->size());
        file.name = path.substr(path.find_last_of('/') + 1);
        file.nameHash = Ostrel::HashFileName(file.name.c_str());
        file.identity = bytes->data();
        file.keeper = bytes;
        Ostrel::Reference<Ostrel::Audio::Wave> wave = Ostrel::Audio::Wave::Create(std::move(file));
        std::printf("%s: %u channel(s), %u Hz, %u segment(s)\n", wave->Name(), wave->Channels(),
                    wave->SampleRate(), wave->SegmentCount());
        std::fflush(stdout);
        const Ostrel::SoundHandle handle = Ostrel::Audio::PlayWave(wave, params);
        const auto start = std::chrono::steady_clock::now();
        while (Ostrel::Audio::IsSoundPlaying(handle) && !g_stopRequested) {
            if (seconds > 0.0 &&
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Ostrel::Audio::StopAllSounds();
        wave.Reset();
        Ostrel::Audio::RunDeferredReleases();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wave_player: %s\n", e.what());
        return 1;
    }
    return 0;
}
