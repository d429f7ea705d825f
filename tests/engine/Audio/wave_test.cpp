/*
 * Builds wave files in memory with WaveWriter, loads them through Wave::Create and checks what is
 * shared, what is refused and what is left afterwards. Loading one file again returns the live
 * wave, and LiveCount shows when the last reference has let it go. The audio state lives no longer
 * than its last user, so a load after that starts from nothing. The final test goes through real
 * files on disk, found by name in a folder set by an environment variable.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Audio/Support/audio_fixtures.h"
#include "engine/Audio/Support/audio_test_base.h"
#include "wave/WaveWriter.h"

using namespace Ostrel::Audio;
using audiotest::FileOf;

namespace {

class WaveTable : public audiotest::AudioTest {};

std::vector<std::uint8_t> OneSegment(unsigned channels = 1)
{
    wavekit::WaveWriter writer(channels, 22050);
    // Samples are interleaved, so 100 frames take 100 samples per channel.
    writer.AddAdpcm(std::vector<std::int16_t>(100 * channels, 300));
    return writer.Build();
}

}  // namespace

TEST_F(WaveTable, LoadingTheSameFileTwiceSharesOneWaveUntilItsLastRelease)
{
    auto file = FileOf(OneSegment(), "Pause.wave");
    Ostrel::Reference<Wave> first = Wave::Create(file);
    Ostrel::Reference<Wave> second = Wave::Create(file);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(Wave::LiveCount(), 1u);
    EXPECT_STREQ(first->Name(), "Pause.wave");
    EXPECT_EQ(first->Channels(), 1u);
    EXPECT_EQ(first->SampleRate(), 22050u);
    EXPECT_EQ(first->LastCodec(), 2u);

    first.Reset();
    second.Reset();
    EXPECT_EQ(Wave::LiveCount(), 0u);
    EXPECT_FALSE(GlobalData::TryGet());
    // Both the wave and the audio state are gone by now, so this load has to set up both again.
    Ostrel::Reference<Wave> again = Wave::Create(file);
    EXPECT_EQ(Wave::LiveCount(), 1u);
}

TEST_F(WaveTable, FilesWithOneNameHashAreToldApartByTheirEntries)
{
    auto a = Wave::Create(FileOf(OneSegment(), "Same.wave"));
    // The channel count differs, so the check on b would notice if it were given the wave loaded
    // for a.
    auto b = Wave::Create(FileOf(OneSegment(2), "Same.wave"));
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_EQ(Wave::LiveCount(), 2u);
    EXPECT_EQ(b->Channels(), 2u);
}

TEST_F(WaveTable, AWaveWithoutSegmentsLoads)
{
    auto wave = Wave::Create(FileOf(wavekit::WaveWriter(1, 44100).Build(), "Empty.wave"));
    EXPECT_EQ(wave->SegmentCount(), 0u);
    EXPECT_EQ(wave->LastCodec(), 0u);
    // Playing it gives a voice that finishes at once.
    const Ostrel::SoundHandle handle = PlayWave(wave, {});
    // An empty wave is not treated like a null one: it gets a real handle and a slot, which the
    // mixer then frees.
    EXPECT_NE(handle, 0u);
    Mix(2, 64);
    EXPECT_FALSE(IsSoundPlaying(handle));
}

TEST_F(WaveTable, BadContentIsRefusedAtLoadNamingTheFile)
{
    struct Case {
        const char* what;
        std::size_t offset;  // byte to change, or the size to cut to when `cut`
        std::uint8_t value;
        bool cut;
    };
    // Header: channels at 5, table at 12, rate at 16 (22050 = 0x5622); the segment record at 20:
    // state at 28, channel table at 32; the adpcm state follows the table (predictor, step
    // index low byte at +2).
    const std::vector<std::uint8_t> good = OneSegment();
    // The record stores the state's file offset, so the step index to spoil is found from the file
    // itself.
    const std::uint32_t state = ReadU32(good.data() + 28);
    // Each text is the exact end of the expected message. Setting byte 18 to 0x06 makes the rate
    // 0x065622 = 415266, above 384000. Setting byte 13 to 0x40 moves the table from 20 to 16404,
    // far past the end of this small file. Step index 89 is one past the last valid one, 88.
    const Case cases[] = {
        {"the channel count is not 1 to 8", 5, 0, false},
        {"the channel count is not 1 to 8", 5, 9, false},
        {"an adpcm step index is outside the step table", state + 2, 89, false},
        {"the sample rate is not 1 to 384000", 18, 0x06, false},
        {"the segment table lies outside the file", 13, 0x40, false},
        {"a channel table lies outside the file", 33, 0x40, false},
        {"adpcm channel data lies outside the file", good.size() - 10, 0, true},
        {"the header is cut short", 19, 0, true},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh good copy, so only one thing is wrong at a time.
        std::vector<std::uint8_t> bytes = good;
        if (c.cut)
            bytes.resize(c.offset);
        else
            bytes[c.offset] = c.value;
        try {
            Wave::Create(FileOf(bytes, "Bad.wave"));
            ADD_FAILURE() << "accepted: " << c.what;
        } catch (const Ostrel::Exception& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Bad wave file \"Bad.wave\" - ") + c.what);
        }
    }
    // A refused load must not leave a wave behind in the table.
    EXPECT_EQ(Wave::LiveCount(), 0u);
}

TEST_F(WaveTable, AStreamSegmentMustEndTheWave)
{
    wavekit::WaveWriter writer(1, 22050);
    wavekit::RawSegment vorbis;
    vorbis.codec = 4;
    vorbis.frames = 10;
    vorbis.channelData.push_back({0, 0, 0, 0});
    writer.AddRaw(vorbis);
    // This segment after the codec 4 one is what breaks the rule.
    writer.AddAdpcm(std::vector<std::int16_t>(10, 0));
    EXPECT_THROW(Wave::Create(FileOf(writer.Build(), "Mixed.wave")), Ostrel::Exception);
}

TEST_F(WaveTable, ByNameLoadsADataFileOnceAndAMissingNameThrowsTheOpenError)
{
    const std::string folder = audiotest::TempDir() + "/data";
    std::filesystem::create_directories(folder);
    {
        const std::vector<std::uint8_t> bytes = OneSegment();
        // The temporary stream closes at the end of this statement, so the file is completely
        // written before it is loaded.
        std::ofstream(folder + "/MenuMove.wave", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    setenv("OSTREL_RESOURCE_PATH", folder.c_str(), 1);
    {
        auto first = Wave::CreateByName("MenuMove.wave");
        // The different spelling must find the wave already loaded: names are matched without
        // regard to case.
        auto second = Wave::CreateByName("menumove.WAVE");
        EXPECT_EQ(first.Get(), second.Get());
        EXPECT_EQ(first->SegmentCount(), 1u);
        try {
            Wave::CreateByName("Missing.wave");
            ADD_FAILURE() << "a missing wave loaded";
        } catch (const std::exception& e) {
            const std::string text = e.what();
            // Searching backwards from position 0 tests for a prefix. The folder between prefix
            // and name varies, so it is not compared.
            EXPECT_EQ(text.rfind("Could not open file \"", 0), 0u) << text;
            EXPECT_NE(text.find("Missing.wave\""), std::string::npos) << text;
        }
    }
    // The block above has ended, so both references are gone before the folder is removed.
    unsetenv("OSTREL_RESOURCE_PATH");
    std::filesystem::remove_all(folder);
}
