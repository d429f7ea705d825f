/*
 * Plays one-shot sounds whose waves are held by nothing but their voices, and opens data files on
 * the test thread until those sounds have ended. SetUp writes sounds and texts both loose in a
 * temporary folder and inside a volume, and the resource path points the engine there. The test
 * mounts the volume, starts a round of sounds, then keeps opening files until the count of live
 * waves is back at zero.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Win/DataFile/DataFile.h"
#include "engine/Audio/Support/audio_test_base.h"
#include "volume/VolumeWriter.h"
#include "wave/WaveWriter.h"

using namespace Ostrel::Audio;
using Ostrel::DataFile;

namespace {

namespace fs = std::filesystem;

constexpr int kWaves = 12;

// Wave 0 has 200 frames and wave 11 has 310, so at 44100 Hz a sound lasts about 7 ms at most.
std::vector<std::uint8_t> ShortWave(int index)
{
    wavekit::WaveWriter writer(1, 44100);
    writer.AddAdpcm(std::vector<std::int16_t>(200 + 10 * index, static_cast<std::int16_t>(100 * index)));
    return writer.Build();
}

std::vector<std::uint8_t> Text(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    // The temporary stream closes as the statement ends, so the file is complete before anything
    // opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// One-shot waves, loose and inside a volume, next to other files that the game thread churns.
// The null device's thread mixes, so each sound ends there and its wave, dropped by the game
// already, goes on the audio release thread, taking its data file with it.
class DroppedWaves : public audiotest::AudioTest {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("dropped_waves_" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        tools::VolumeWriter volume;
        for (int i = 0; i < kWaves; ++i) {
            WriteFile(m_folder / Name("Loose", i, ".wave"), ShortWave(i));
            WriteFile(m_folder / Name("other", i, ".txt"), Text("other " + std::to_string(i)));
            volume.Add(Name("Packed", i, ".wave"), ShortWave(i));
            volume.Add(Name("packed", i, ".txt"), Text("packed " + std::to_string(i)));
        }
        WriteFile(m_folder / "sounds.vol", tools::LooseVolume(volume.Image()));
        ::setenv("OSTREL_RESOURCE_PATH", m_folder.c_str(), 1);
    }

    void TearDown() override
    {
        AudioTest::TearDown();
        ::unsetenv("OSTREL_RESOURCE_PATH");
        fs::remove_all(m_folder);
    }

    static std::string Name(const char* stem, int index, const char* extension)
    {
        return stem + std::to_string(index) + extension;
    }

    fs::path m_folder;
};

TEST_F(DroppedWaves, OneShotsDroppedWhilePlayingLetGoOfTheirFilesOnTheAudioThreads)
{
    m_output.SetAvailable(false);
    auto volume = DataFile::LoadVolume("sounds.vol");
    // The loops below open names that exist in the volume alone, so they have to wait for the
    // mount.
    ASSERT_TRUE(audiotest::Eventually([&] { return volume->IsMounted(); }));

    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < kWaves; ++i) {
            // The Wave reference is a temporary, gone with the statement; from then on the voice
            // keeps the wave alive.
            ASSERT_NE(PlayWave(Wave::CreateByName(Name("Loose", i, ".wave").c_str()), PlayParams{}), 0u);
            ASSERT_NE(PlayWave(Wave::CreateByName(Name("Packed", i, ".wave").c_str()), PlayParams{}), 0u);
        }
        // The game goes on with its files, the sounds' own among them, while the sounds end.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // A round starts only after the waves of the last one are gone; a leaked wave fails the
        // test after 30 seconds instead of hanging it.
        while (Wave::LiveCount() != 0) {
            ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "round " << round;
            for (int i = 0; i < kWaves; ++i) {
                const DataFile other = DataFile::Open(Name("other", i, ".txt"));
                const DataFile packed = DataFile::Open(Name("packed", i, ".txt"));
                const DataFile sound = DataFile::Open(Name("Loose", i, ".wave"));
                const DataFile copy = sound;
                // "other 9" has 7 characters and "other 10" has 8; the packed texts are one
                // longer.
                ASSERT_EQ(other.Size(), i < 10 ? 7u : 8u);
                ASSERT_EQ(packed.Size(), i < 10 ? 8u : 9u);
                ASSERT_EQ(copy.Data(), sound.Data());
            }
        }
    }
}

}  // namespace
