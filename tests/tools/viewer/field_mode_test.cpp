// The viewer's field mode run headless on the demo cube: frames are captured with models drawn,
// the camera inside the field never draws every model, and a bad count is refused.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "texture/PngReader.h"
#include "viewer_run.h"

namespace {

namespace fs = std::filesystem;

using FieldModeTest = ViewerRunTest;

TEST_F(FieldModeTest, TheCameraInsideTheFieldDrawsSomeModelsAndNotAll)
{
    ASSERT_EQ(Run("--field demo.model", 90), 0) << Output();
    ASSERT_TRUE(fs::exists(m_dir / "frames" / "frame_000090.png"));

    // One report every 30 frames, each with fewer models drawn than placed but some.
    const std::string output = Output();
    std::istringstream lines(output);
    int reports = 0;
    for (std::string line; std::getline(lines, line);) {
        int frame = 0, drawn = 0, placed = 0, sorted = 0;
        if (std::sscanf(line.c_str(), "frame %d: demo.model  %d of %d models drawn, %d fragments sorted", &frame,
                        &drawn, &placed, &sorted) != 4)
            continue;
        SCOPED_TRACE(line);
        ++reports;
        EXPECT_EQ(frame, reports * 30);
        EXPECT_EQ(placed, 500);
        EXPECT_GT(drawn, 0);
        EXPECT_LT(drawn, placed);
        EXPECT_GE(sorted, drawn);
    }
    EXPECT_EQ(reports, 3) << output;

    const tools::RgbaImage frame = Frame(60);
    std::size_t drawn = 0;
    for (std::size_t i = std::size_t(40) * frame.width * 4; i < frame.pixels.size(); i += 4)
        drawn += frame.pixels[i] != 0x20 || frame.pixels[i + 1] != 0x28 || frame.pixels[i + 2] != 0x30;
    EXPECT_GT(drawn, 10000u);
}

TEST_F(FieldModeTest, ACountOutsideTheWorldsCapacityIsRefused)
{
    for (const char* count : {"0", "2001", "many"}) {
        EXPECT_EQ(Run(std::string("--field demo.model ") + count, 2), 1) << count;
        EXPECT_NE(Output().find(std::string("The field's count \"") + count + "\" is not a number from 1 to 2000"),
                  std::string::npos)
            << Output();
    }
}

}  // namespace
