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
#include "viewer_run.h"

namespace {

namespace fs = std::filesystem;

class ParticleModeTest : public ViewerRunTest {
protected:
    void SetUp() override
    {
        ViewerRunTest::SetUp();
        Write("demo.pfb", tools::particle::WriteParticleBank(tools::particle::DemoParticleBank()));
        const std::vector<std::uint8_t> white(16 * 16 * 4, 255);
        for (const char* name : {"spark.texture", "beam.texture"})
            Write(name, tools::WriteTexture(white.data(), 16, 16, tools::TextureFormat::Rgba8));
    }
    // The particle mode over this test's own data folder.
    int RunEffect(const std::string& arguments, int frames) { return Run("--particles " + arguments, frames, m_dir); }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        std::ofstream(m_dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Pixels below the text line that are brighter red than the dark blue background.
    int LitPixels(int frame) const
    {
        const tools::RgbaImage image = Frame(frame);
        int lit = 0;
        for (unsigned y = 40; y < image.height; ++y)
            for (unsigned x = 0; x < image.width; ++x)
                lit += image.pixels[(std::size_t(y) * image.width + x) * 4] > 100;
        return lit;
    }
};

TEST_F(ParticleModeTest, SparksFlyFadeAndStartAgain)
{
    ASSERT_EQ(RunEffect("demo.pfb spark_burst", 112), 0) << Output();
    const int early = LitPixels(4), spread = LitPixels(40), ending = LitPixels(100), restarted = LitPixels(112);
    EXPECT_GT(early, 20) << "the burst is drawn from its first frames";
    EXPECT_GT(spread, early) << "the sparks spread out";
    EXPECT_LT(ending, spread / 4) << "and fade and die";
    EXPECT_GT(restarted, ending) << "the finished effect starts again";
}

TEST_F(ParticleModeTest, UnknownEffectsAndMissingBanksEndWithAMessage)
{
    EXPECT_EQ(RunEffect("demo.pfb nothing", 2), 1);
    EXPECT_NE(Output().find("Particle bank \"demo.pfb\" has no effect \"nothing\""), std::string::npos) << Output();
    EXPECT_EQ(RunEffect("missing.pfb spark_burst", 2), 1);
    EXPECT_NE(Output().find("missing.pfb"), std::string::npos) << Output();
}

// Every effect of the demo bank, every emitter kind among them, plays and draws something.
TEST_F(ParticleModeTest, EveryDemoEffectDraws)
{
    for (const tools::particle::Effect& effect : tools::particle::DemoParticleBank().effects) {
        ASSERT_EQ(RunEffect("demo.pfb " + effect.name, 30), 0) << effect.name << ": " << Output();
        const tools::RgbaImage image = Frame(30);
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
