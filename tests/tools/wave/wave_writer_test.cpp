/*
 * Checks the wave format twice over: first by calling WaveWriter directly and reading its bytes
 * back, then by running the wave_convert program on WAV files made in a temporary directory. The
 * U16 and U32 helpers decode header fields, so the expectations name byte offsets: 12 leads to the
 * segment table, whose 16-byte records lead on to channel tables and data. The fixture's Write,
 * Convert and Read carry a file through one conversion. Equality tests convert two inputs that
 * should sound the same and compare the outputs byte for byte.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include <unistd.h>

#include "support/run_program.h"
#include "wave/WaveWriter.h"

namespace {

namespace fs = std::filesystem;

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    // The top byte is widened to unsigned before its shift, since a byte of 128 or more moved up
    // by 24 would not fit a signed int. The index is not range-checked, so at + 3 must lie inside
    // the vector.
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
    // Sixty samples make 30 frames of two channels, which is the frame count the segment records
    // must report.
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
    // State differs by codec: 4 bytes a channel makes 8 for the first segment, 6 + 32 a channel
    // makes 76 for the second, and the Vorbis segment has none.
    const std::uint32_t stateBytes[] = {2 * 4, 2 * 6 + 2 * 32, 0};
    // Bytes for one channel's 30 frames: 15 at four bits a sample, then three 8-byte DSP blocks
    // because a block holds 14 samples (14 + 14 + 2), then the 4-byte length with its 7-byte
    // stream.
    const std::uint32_t dataBytes[] = {15, 3 * 8, 4 + 7};
    for (int s = 0; s < 3; ++s) {
        const std::size_t record = table + 16 * s;
        EXPECT_EQ(wave[record], codecs[s]);
        EXPECT_EQ(wave[record + 1], 0) << "never interleaved";
        EXPECT_EQ(U32(wave, record + 4), 30u);
        const std::uint32_t channelTable = U32(wave, record + 12);
        // At least, not exactly, after the state: padding between the two is allowed.
        EXPECT_GE(channelTable, U32(wave, record + 8) + stateBytes[s]);
        // Vorbis has one block for the whole segment whatever the channel count, so a single table
        // entry is read for it.
        for (unsigned c = 0; c < (s == 2 ? 1u : 2u); ++c)
            EXPECT_LE(U32(wave, channelTable + 4 * c) + dataBytes[s], wave.size());
    }
    // The Vorbis block: a big-endian length, then the stream.
    const std::uint32_t block = U32(wave, U32(wave, table + 32 + 12));
    // The length 7 is stored as 0, 0, 0, 7, so the fourth byte carries it and the stream begins at
    // the fifth.
    EXPECT_EQ(wave[block + 3], 7);
    EXPECT_EQ(wave[block + 4], 'O');
}

// Two segments and no SetLoop call give a start of 0 and an end of 2: the end is exclusive, one
// past the last segment.
TEST(WaveWriter, WithoutALoopTheRegionIsTheWholeWave)
{
    wavekit::WaveWriter writer(1, 22050);
    writer.AddAdpcm(std::vector<std::int16_t>(10, 0));
    writer.AddAdpcm(std::vector<std::int16_t>(10, 0));
    const std::vector<std::uint8_t> wave = writer.Build();
    EXPECT_EQ(U16(wave, 8), 0);
    EXPECT_EQ(U16(wave, 10), 2);
}

namespace {

class WaveConvert : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's files.
        m_dir = fs::temp_directory_path() / ("wave_convert_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before a converter is started on them.
        std::ofstream(m_dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void WriteWav(const std::string& name, unsigned channels, std::uint32_t rate = 22050, std::size_t frames = 1000)
    {
        Write(name, wavekit::EncodeWav(std::vector<std::int16_t>(frames * channels, 500), channels, rate));
    }
    std::vector<std::uint8_t> Read(const std::string& name)
    {
        // A file that cannot be opened reads as an empty vector, and two missing files would
        // compare equal; that is why the tests assert the exit status first.
        std::ifstream in(m_dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    testsupport::ProgramResult Convert(const std::string& arguments)
    {
        return testsupport::RunProgram(std::string(WAVE_CONVERT) + " " + arguments);
    }

    fs::path m_dir;
};

// A 32-bit float WAV file (format 3) of the samples.
std::vector<std::uint8_t> FloatWav(const std::vector<float>& samples, std::uint32_t rate)
{
    std::vector<std::uint8_t> out;
    // Copies the four characters of a tag without its terminating NUL.
    auto text = [&](const char* tag) { out.insert(out.end(), tag, tag + 4); };
    auto u32 = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    auto u16 = [&](std::uint32_t value) {
        out.push_back(static_cast<std::uint8_t>(value));
        out.push_back(static_cast<std::uint8_t>(value >> 8));
    };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 4);
    text("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data chunk's header make the 36.
    u32(36 + dataBytes);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(3);
    u16(1);
    u32(rate);
    // Bytes a second, then bytes a frame: one channel of 4-byte samples.
    u32(rate * 4);
    u16(4);
    u16(32);
    text("data");
    u32(dataBytes);
    for (const float sample : samples) {
        std::uint32_t bits;
        std::memcpy(&bits, &sample, 4);
        u32(bits);
    }
    return out;
}

TEST_F(WaveConvert, SplitsIntoSegments)
{
    WriteWav("mono.wav", 1);
    ASSERT_EQ(Convert("--codec dsp-adpcm --segment-frames 300 " + Path("mono.wav") + " " + Path("mono.wave")).status,
              0);
    const std::vector<std::uint8_t> wave = Read("mono.wave");
    // Guards the header reads below, which reach no further than byte 20 before following an
    // offset.
    ASSERT_GE(wave.size(), 20u);
    EXPECT_EQ(U16(wave, 6), 4) << "1000 frames in segments of 300";
    EXPECT_EQ(wave[U32(wave, 12)], 3);
    // 1000 frames are 3 × 300 with 100 over, so the fourth record holds the short remainder.
    EXPECT_EQ(U32(wave, U32(wave, 12) + 3 * 16 + 4), 100u);
}

TEST_F(WaveConvert, FloatSamplesConvertAsTheSameSixteenBitSamples)
{
    // Every 16-bit value as a float: the two files hold the same sound.
    std::vector<std::int16_t> pcm;
    std::vector<float> floats;
    for (int i = 0; i < 2000; ++i) {
        pcm.push_back(static_cast<std::int16_t>(std::lround(12000.0 * std::sin(i * 0.05))));
        // Dividing by a power of two is exact in float, so any difference between the outputs
        // comes from the converter.
        floats.push_back(pcm.back() / 32768.0f);
    }
    Write("pcm.wav", wavekit::EncodeWav(pcm, 1, 22050));
    Write("float.wav", FloatWav(floats, 22050));
    ASSERT_EQ(Convert(Path("pcm.wav") + " " + Path("pcm.wave")).status, 0);
    ASSERT_EQ(Convert(Path("float.wav") + " " + Path("float.wave")).status, 0);
    const std::vector<std::uint8_t> fromFloat = Read("float.wave");
    EXPECT_EQ(fromFloat, Read("pcm.wave"));

    // A silent sound codes as zeros throughout; this one must not.
    const std::uint32_t channelData = U32(fromFloat, U32(fromFloat, U32(fromFloat, 12) + 12));
    // Four-bit codes for 2000 samples fill 1000 bytes; without this check the iterators below
    // could pass the end of the vector.
    ASSERT_LE(channelData + 1000, fromFloat.size());
    EXPECT_TRUE(std::any_of(fromFloat.begin() + channelData, fromFloat.begin() + channelData + 1000,
                            [](std::uint8_t code) { return code != 0; }));
}

TEST_F(WaveConvert, FloatSamplesBeyondFullScaleAreClipped)
{
    // At a scale of 32768, 1.0 lands one above the largest 16-bit value and must clip to 32767,
    // while -1.0 fits exactly as -32768.
    Write("loud.wav", FloatWav({2.0f, -2.0f, 1.0f, -1.0f}, 8000));
    Write("edge.wav", wavekit::EncodeWav(std::vector<std::int16_t>{32767, -32768, 32767, -32768}, 1, 8000));
    ASSERT_EQ(Convert(Path("loud.wav") + " " + Path("loud.wave")).status, 0);
    ASSERT_EQ(Convert(Path("edge.wav") + " " + Path("edge.wave")).status, 0);
    EXPECT_EQ(Read("loud.wave"), Read("edge.wave"));
}

TEST_F(WaveConvert, FloatSamplesThatAreNotNumbersAreSilentAndInfinitiesFullScale)
{
    const float inf = std::numeric_limits<float>::infinity();
    Write("odd.wav", FloatWav({std::numeric_limits<float>::quiet_NaN(), inf, -inf, 0.5f}, 8000));
    // The expected samples in order: NaN becomes 0, the infinities the two limits, and 0.5 × 32768
    // is 16384.
    Write("same.wav", wavekit::EncodeWav(std::vector<std::int16_t>{0, 32767, -32768, 16384}, 1, 8000));
    ASSERT_EQ(Convert(Path("odd.wav") + " " + Path("odd.wave")).status, 0);
    ASSERT_EQ(Convert(Path("same.wav") + " " + Path("same.wave")).status, 0);
    EXPECT_EQ(Read("odd.wave"), Read("same.wave"));
}

TEST_F(WaveConvert, RefusesWhatAWaveCannotHoldAndBadCommandLines)
{
    WriteWav("mono.wav", 1);
    WriteWav("nine.wav", 9);
    WriteWav("fast.wav", 1, 400000);
    // One frame past 3072: segments of 2 frames make 1537, one too many, while segments of 3 make
    // 1025.
    WriteWav("long.wav", 1, 22050, 3073);
    Write("text.wav", std::vector<std::uint8_t>(100, 'x'));
    const std::string mono = Path("mono.wav") + " " + Path("x.wave");
    struct Case {
        std::string arguments;
        int status;
        std::string says;
    };
    // Status 1 marks input that cannot be read or held in a wave, 2 a faulty command line. In the
    // bare --codec case the option swallows the WAV path as its value, so the codec complaint must
    // come out ahead of any about missing files.
    const Case cases[] = {
        {Path("nine.wav") + " " + Path("x.wave"), 1, "has 9 channels; a wave holds 1 to 8"},
        {Path("fast.wav") + " " + Path("x.wave"), 1, "a wave plays 1 to 384000"},
        {Path("missing.wav") + " " + Path("x.wave"), 1,
         "wave_convert: cannot read \"" + Path("missing.wav") + "\": No such file or directory\n"},
        {Path("text.wav") + " " + Path("x.wave"), 1, "wave_convert: cannot read \"" + Path("text.wav") + "\": "},
        {"--segment-frames 2 " + Path("long.wav") + " " + Path("x.wave"), 1,
         "make 1537 segments; a voice queues at most 1536 (give --segment-frames 3 or more)"},
        {"--codec mp3 " + mono, 2, "unknown codec \"mp3\" (adpcm, dsp-adpcm or vorbis)"},
        {"--codec " + mono, 2, "unknown codec"},
        {"--segment-frames -5 " + mono, 2, "--segment-frames needs a whole number from 0 to 4294967295, not \"-5\""},
        {"--segment-frames 12x " + mono, 2, "not \"12x\""},
        {"--segment-frames 99999999999 " + mono, 2, "not \"99999999999\""},
        {mono + " --segment-frames", 2, "--segment-frames needs a value"},
        {"--loud " + mono, 2, "unknown option \"--loud\""},
        {Path("mono.wav"), 2, "usage: wave_convert"},
    };
    for (const Case& c : cases) {
        const testsupport::ProgramResult result = Convert(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments;
        EXPECT_THAT(result.output, testing::HasSubstr(c.says)) << c.arguments;
    }
    // Must stay ahead of the successful run below, which creates x.wave; here it shows that no
    // refused run left an output behind.
    EXPECT_FALSE(fs::exists(m_dir / "x.wave"));
    EXPECT_EQ(Convert("--segment-frames 3 " + Path("long.wav") + " " + Path("x.wave")).status, 0)
        << "1025 segments fit";
}

}  // namespace
