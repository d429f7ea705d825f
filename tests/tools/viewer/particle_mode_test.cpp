// The viewer's particle mode run headless on the demo bank's spark burst: the captured frames
// show sparks, more of the picture as they spread, less as they fade and die, and again once the
// finished effect has restarted.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "particle/DemoBank.h"
#include "texture/PngReader.h"
#include "texture/TextureWriter.h"

namespace {

namespace fs = std::filesystem;

class ParticleModeTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("particle_mode_" + std::to_string(::getpid()));
        fs::create_directories(m_dir / "frames");
        Write("demo.pfb", tools::particle::WriteParticleBank(tools::particle::DemoParticleBank()));
        const std::vector<std::uint8_t> white(16 * 16 * 4, 255);
        for (const char* name : {"spark.texture", "beam.texture"})
            Write(name, tools::WriteTexture(white.data(), 16, 16, tools::TextureFormat::Rgba8));
    }
    void TearDown() override { fs::remove_all(m_dir); }

    int Run(const std::string& arguments, int frames)
    {
        // No leak check: the OpenGL driver keeps allocations at exit.
        const std::string command = "ASAN_OPTIONS=detect_leaks=0 OSTREL_CAPTURE_DIR=" + (m_dir / "frames").string() +
                                    " OSTREL_CLOSE_AFTER_FRAMES=" + std::to_string(frames) + " " + OSTREL_VIEWER +
                                    " --data " + m_dir.string() + " --particles " + arguments + " > " +
                                    (m_dir / "output.txt").string() + " 2>&1";
        return WEXITSTATUS(std::system(command.c_str()));
    }

    std::string Output() const
    {
        std::ifstream in(m_dir / "output.txt");
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        std::ofstream(m_dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Pixels below the text line that are brighter red than the dark blue background.
    int LitPixels(int frame) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", frame);
        const tools::RgbaImage image = tools::ReadPng((m_dir / "frames" / name).string());
        int lit = 0;
        for (unsigned y = 40; y < image.height; ++y)
            for (unsigned x = 0; x < image.width; ++x)
                lit += image.pixels[(std::size_t(y) * image.width + x) * 4] > 100;
        return lit;
    }

    fs::path m_dir;
};

TEST_F(ParticleModeTest, SparksFlyFadeAndStartAgain)
{
    ASSERT_EQ(Run("demo.pfb spark_burst", 112), 0) << Output();
    const int early = LitPixels(4), spread = LitPixels(40), ending = LitPixels(100), restarted = LitPixels(112);
    EXPECT_GT(early, 20) << "the burst is drawn from its first frames";
    EXPECT_GT(spread, early) << "the sparks spread out";
    EXPECT_LT(ending, spread / 4) << "and fade and die";
    EXPECT_GT(restarted, ending) << "the finished effect starts again";
}

TEST_F(ParticleModeTest, UnknownEffectsAndMissingBanksEndWithAMessage)
{
    EXPECT_EQ(Run("demo.pfb nothing", 2), 1);
    EXPECT_NE(Output().find("Particle bank \"demo.pfb\" has no effect \"nothing\""), std::string::npos) << Output();
    EXPECT_EQ(Run("missing.pfb spark_burst", 2), 1);
    EXPECT_NE(Output().find("missing.pfb"), std::string::npos) << Output();
}

// Every effect of the demo bank, every emitter kind among them, plays and draws something.
TEST_F(ParticleModeTest, EveryDemoEffectDraws)
{
    for (const tools::particle::Effect& effect : tools::particle::DemoParticleBank().effects) {
        ASSERT_EQ(Run("demo.pfb " + effect.name, 30), 0) << effect.name << ": " << Output();
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", 30);
        const tools::RgbaImage image = tools::ReadPng((m_dir / "frames" / name).string());
        int drawn = 0;
        for (unsigned y = 40; y < image.height; ++y)
            for (unsigned x = 0; x < image.width; ++x) {
                const std::uint8_t* pixel = &image.pixels[(std::size_t(y) * image.width + x) * 4];
                drawn += std::max({pixel[0], pixel[1], pixel[2]}) > 80;
            }
        EXPECT_GT(drawn, 20) << effect.name;
    }
}

}  // namespace
