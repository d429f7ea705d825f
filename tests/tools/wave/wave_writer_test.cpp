#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "wave/WaveWriter.h"

namespace {

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

TEST(WaveWriter, LaysOutHeaderSegmentsStatesAndChannelData)
{
    wavekit::WaveWriter writer(2, 32000);
    const std::vector<std::int16_t> frames(2 * 30, 1000);
    writer.AddAdpcm(frames);
    writer.AddDspAdpcm(frames);
    const std::vector<std::uint8_t> ogg = {'O', 'g', 'g', 'S', 1, 2, 3};
    writer.AddVorbis(30, ogg);
    writer.SetLoop(1, 3);
    const std::vector<std::uint8_t> wave = writer.Build();

    EXPECT_EQ(wave[5], 2);
    EXPECT_EQ(U16(wave, 6), 3);
    EXPECT_EQ(U16(wave, 8), 1);
    EXPECT_EQ(U16(wave, 10), 3);
    EXPECT_EQ(U32(wave, 16), 32000u);
    const std::uint32_t table = U32(wave, 12);
    const std::uint8_t codecs[] = {2, 3, 4};
    const std::uint32_t stateBytes[] = {2 * 4, 2 * 6 + 2 * 32, 0};
    const std::uint32_t dataBytes[] = {15, 3 * 8, 4 + 7};
    for (int s = 0; s < 3; ++s) {
        const std::size_t record = table + 16 * s;
        EXPECT_EQ(wave[record], codecs[s]);
        EXPECT_EQ(wave[record + 1], 0) << "never interleaved";
        EXPECT_EQ(U32(wave, record + 4), 30u);
        const std::uint32_t channelTable = U32(wave, record + 12);
        EXPECT_GE(channelTable, U32(wave, record + 8) + stateBytes[s]);
        for (unsigned c = 0; c < (s == 2 ? 1u : 2u); ++c)
            EXPECT_LE(U32(wave, channelTable + 4 * c) + dataBytes[s], wave.size());
    }
    // The Vorbis block: a big-endian length, then the stream.
    const std::uint32_t block = U32(wave, U32(wave, table + 32 + 12));
    EXPECT_EQ(wave[block + 3], 7);
    EXPECT_EQ(wave[block + 4], 'O');
}

TEST(WaveWriter, WithoutALoopTheRegionIsTheWholeWave)
{
    wavekit::WaveWriter writer(1, 22050);
    writer.AddAdpcm(std::vector<std::int16_t>(10, 0));
    writer.AddAdpcm(std::vector<std::int16_t>(10, 0));
    const std::vector<std::uint8_t> wave = writer.Build();
    EXPECT_EQ(U16(wave, 8), 0);
    EXPECT_EQ(U16(wave, 10), 2);
}

TEST(WaveConvert, SplitsIntoSegmentsAndRefusesWhatAWaveCannotHold)
{
    const std::string dir = "/tmp/ostrel_wave_convert_" + std::to_string(getpid());
    const std::string mkdir = "mkdir -p " + dir;
    ASSERT_EQ(std::system(mkdir.c_str()), 0);
    auto write = [&](const std::string& name, unsigned channels, std::uint32_t rate = 22050) {
        const std::vector<std::uint8_t> wav =
            wavekit::EncodeWav(std::vector<std::int16_t>(1000 * channels, 500), channels, rate);
        std::ofstream(dir + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    };
    auto run = [&](const std::string& arguments) {
        const int status = std::system((std::string(WAVE_CONVERT) + " " + arguments + " 2>/dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    write("mono.wav", 1);
    write("nine.wav", 9);
    write("fast.wav", 1, 400000);

    ASSERT_EQ(run("--codec dsp-adpcm --segment-frames 300 " + dir + "/mono.wav " + dir + "/mono.wave"), 0);
    std::ifstream in(dir + "/mono.wave", std::ios::binary);
    const std::vector<std::uint8_t> wave((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GE(wave.size(), 20u);
    EXPECT_EQ(U16(wave, 6), 4) << "1000 frames in segments of 300";
    EXPECT_EQ(wave[U32(wave, 12)], 3);
    EXPECT_EQ(U32(wave, U32(wave, 12) + 3 * 16 + 4), 100u);

    EXPECT_EQ(run(dir + "/nine.wav " + dir + "/nine.wave"), 1);
    EXPECT_EQ(run(dir + "/fast.wav " + dir + "/fast.wave"), 1) << "above the highest rate a wave plays at";
    EXPECT_EQ(run(dir + "/missing.wav " + dir + "/x.wave"), 1);
    EXPECT_EQ(run("--codec mp3 " + dir + "/mono.wav " + dir + "/x.wave"), 2);
    EXPECT_EQ(run(dir + "/mono.wav"), 2);
    std::system(("rm -rf " + dir).c_str());
}
