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
#include "viewer_run.h"

namespace {

namespace fs = std::filesystem;

using ModelModeTest = ViewerRunTest;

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
