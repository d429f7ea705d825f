// The wave player plays to SDL's dummy output, and says so, ending with 1, whenever nothing
// would be heard.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "wave/WaveWriter.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory of its own, removed afterwards, and runs the real player on
// waves written there.
class WavePlayer : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("wave_player_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    // A wave of `segments` ADPCM segments of 441 frames (10 ms each at 44100 Hz).
    void WriteWave(const std::string& name, std::size_t segments)
    {
        // Each segment is added separately, so the wave's segment count equals the argument; the
        // tests use it to reach the queue limit with little audio.
        wavekit::WaveWriter writer(1, 44100);
        for (std::size_t i = 0; i < segments; ++i)
            writer.AddAdpcm(std::vector<std::int16_t>(441, 1000));
        const std::vector<std::uint8_t> bytes = writer.Build();
        std::ofstream(m_dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The memory the audio output's libraries keep at exit is theirs, not the player's.
    testsupport::ProgramResult Play(const std::string& arguments, const std::string& driver = "dummy")
    {
        // The variables stand in front of the program on its command line, so they apply to that
        // one run and leave the test process's environment alone.
        return testsupport::RunProgram("ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=" + driver + " " + WAVE_PLAYER +
                                       " " + arguments);
    }

    fs::path m_dir;
};

TEST_F(WavePlayer, PlaysAWaveToTheEnd)
{
    // Ten segments of 10 ms last a tenth of a second, which keeps a full playback short.
    WriteWave("short.wave", 10);
    const testsupport::ProgramResult result = Play(Path("short.wave"));
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_THAT(result.output, testing::HasSubstr("short.wave: 1 channel(s), 44100 Hz, 10 segment(s)"));
}

TEST_F(WavePlayer, SaysWhyNothingWouldBeHeard)
{
    WriteWave("short.wave", 10);
    // More segments than a voice can queue: the engine plays nothing and gives no handle.
    WriteWave("long.wave", 1537);
    // The same wave that plays in the test above, so the failure can come from the driver name
    // alone.
    const testsupport::ProgramResult noDevice = Play(Path("short.wave"), "no-such-driver");
    EXPECT_EQ(noDevice.status, 1);
    EXPECT_THAT(noDevice.output, testing::HasSubstr("wave_player: no audio output device could be opened"));
    // Here the driver works and the file is well formed; 1537 segments are one more than the 1536
    // a voice queues.
    const testsupport::ProgramResult noHandle = Play(Path("long.wave"));
    EXPECT_EQ(noHandle.status, 1);
    EXPECT_THAT(noHandle.output, testing::HasSubstr("wave_player: the engine gave no sound handle"));
}

TEST_F(WavePlayer, RefusesBadFilesAndCommandLines)
{
    WriteWave("short.wave", 1);
    // Readable but not a wave, so it gets past opening and must fail in parsing, whose message
    // gives the bare file name and not the path.
    std::ofstream(m_dir / "text.wave") << "not a wave at all";
    const std::string wave = Path("short.wave");
    struct Case {
        std::string arguments;
        int status;
        std::string says;
    };
    // Files that cannot be played end with 1, faulty command lines with 2. Pitch and seconds must
    // be above zero, whereas the volume message rules out negative values only.
    const Case cases[] = {
        {m_dir.string(), 1, "wave_player: cannot read \"" + m_dir.string() + "\": Is a directory"},
        {Path("missing.wave"), 1, "cannot read \"" + Path("missing.wave") + "\": No such file or directory"},
        {Path("text.wave"), 1, "Bad wave file \"text.wave\""},
        {"--pitch 0 " + wave, 2, "--pitch must be above 0"},
        {"--pitch -1 " + wave, 2, "--pitch must be above 0"},
        {"--pitch fast " + wave, 2, "--pitch needs a number, not \"fast\""},
        {"--volume -0.5 " + wave, 2, "--volume must not be below 0"},
        {"--seconds 0 " + wave, 2, "--seconds must be above 0"},
        {wave + " --seconds", 2, "--seconds needs a value"},
        {wave + " " + wave, 2, "give one wave file"},
        {"--fast " + wave, 2, "unknown option \"--fast\""},
        {"", 2, "usage: wave_player"},
    };
    for (const Case& c : cases) {
        const testsupport::ProgramResult result = Play(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments << "\n" << result.output;
        // A substring is enough, so sanitizer or library output around the message does not fail
        // the case.
        EXPECT_THAT(result.output, testing::HasSubstr(c.says)) << c.arguments;
    }
}

}  // namespace
