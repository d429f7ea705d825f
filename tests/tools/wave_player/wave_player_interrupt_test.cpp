// The wave player run as a person runs it, stopped with Ctrl-C or `timeout` mid-play.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/program.h"
#include "wave/WaveWriter.h"

namespace {

namespace fs = std::filesystem;

// Playback is asked to loop for 600 seconds but must end within 10 of the signal, so the exit
// cannot be the time limit's doing. Status 0 shows that the player wound down itself instead of
// being killed by the signal.
TEST(WavePlayerSignals, InterruptAndTerminateEndALoopingPlaybackCleanly)
{
    const fs::path dir = fs::temp_directory_path() / ("ostrel_wave_player_" + std::to_string(getpid()));
    fs::create_directories(dir);
    wavekit::WaveWriter writer(1, 22050);
    writer.AddAdpcm(std::vector<std::int16_t>(22050, 500));
    const std::vector<std::uint8_t> wave = writer.Build();
    std::ofstream(dir / "tone.wave", std::ios::binary)
        .write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));

    for (int signal : {SIGINT, SIGTERM}) {
        // A file for each signal: the output left by the SIGINT round would otherwise satisfy the
        // SIGTERM round's wait before its player had started playing.
        const fs::path output = dir / ("output_" + std::to_string(signal) + ".txt");
        testsupport::Program player(WAVE_PLAYER, {"--loop", "--seconds", "600", (dir / "tone.wave").string()},
                                    {"ASAN_OPTIONS=detect_leaks=0"}, output);
        ASSERT_TRUE(player.Started());
        // The wave's description comes out when it starts playing.
        ASSERT_TRUE(testsupport::WaitForFile(output, std::chrono::seconds(30)));
        player.Signal(signal);
        EXPECT_EQ(player.WaitForExit(std::chrono::seconds(10)), 0) << "signal " << signal;
    }
    fs::remove_all(dir);
}

}  // namespace
