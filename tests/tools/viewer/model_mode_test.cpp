// The viewer's model mode run headless on the demo figure: frames are captured, the figure
// moves from frame to frame, and a missing animation ends the viewer with an error.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "texture/PngReader.h"

namespace {

namespace fs = std::filesystem;

class ModelModeTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("model_mode_" + std::to_string(::getpid()));
        fs::create_directories(m_dir / "frames");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    int Run(const std::string& arguments, int frames)
    {
        // No leak check: the OpenGL driver keeps allocations at exit.
        const std::string command = "ASAN_OPTIONS=detect_leaks=0 OSTREL_CAPTURE_DIR=" + (m_dir / "frames").string() +
                                    " OSTREL_CLOSE_AFTER_FRAMES=" + std::to_string(frames) + " " + OSTREL_VIEWER +
                                    " --data " + OSTREL_DEMO_DATA_FOLDER + " " + arguments + " > " +
                                    (m_dir / "output.txt").string() + " 2>&1";
        return WEXITSTATUS(std::system(command.c_str()));
    }

    std::string Output() const
    {
        std::ifstream in(m_dir / "output.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    tools::RgbaImage Frame(int frame) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", frame);
        return tools::ReadPng((m_dir / "frames" / name).string());
    }

    fs::path m_dir;
};

TEST_F(ModelModeTest, TheFigureMovesAndIsLit)
{
    ASSERT_EQ(Run("figure.model Wave", 8), 0) << Output();
    ASSERT_TRUE(fs::exists(m_dir / "frames" / "frame_000008.png"));
    const tools::RgbaImage first = Frame(2), last = Frame(8);
    ASSERT_EQ(first.pixels.size(), last.pixels.size());
    // Below the status line: pixels that differ from the clear colour, and pixels that changed.
    std::size_t drawn = 0, changed = 0;
    const std::size_t start = std::size_t(40) * first.width * 4;
    for (std::size_t i = start; i < first.pixels.size(); i += 4) {
        drawn += first.pixels[i] != 0x20 || first.pixels[i + 1] != 0x28 || first.pixels[i + 2] != 0x30;
        changed += first.pixels[i] != last.pixels[i] || first.pixels[i + 1] != last.pixels[i + 1] ||
                   first.pixels[i + 2] != last.pixels[i + 2];
    }
    EXPECT_GT(drawn, 1000u);
    EXPECT_GT(changed, 100u);
}

TEST_F(ModelModeTest, AMissingAnimationEndsWithAnError)
{
    EXPECT_EQ(Run("figure.model Dance", 2), 1);
    EXPECT_NE(Output().find("\"figure.model\" has no animation \"Dance\""), std::string::npos) << Output();
}

}  // namespace
