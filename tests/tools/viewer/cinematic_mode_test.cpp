// The viewer's cinematic mode run headless on the demo data set: the first cutscene slides its bar
// and its first portrait in, and a cutscene without its volume ends the viewer with a message.

#include <string>

#include "viewer_run.h"

namespace {

class CinematicModeTest : public ViewerRunTest {};

// How many pixels of the rows [top, bottom) and the columns [left, right) differ between the frames.
int changed_pixels(const tools::RgbaImage& a, const tools::RgbaImage& b, std::size_t left, std::size_t right,
                   std::size_t top, std::size_t bottom)
{
    int changed = 0;
    for (std::size_t y = top; y < bottom; ++y)
        for (std::size_t x = left; x < right; ++x)
            for (std::size_t c = 0; c < 3; ++c)
                if (a.pixels[(y * a.width + x) * 4 + c] != b.pixels[(y * a.width + x) * 4 + c]) {
                    ++changed;
                    break;
                }
    return changed;
}

TEST_F(CinematicModeTest, TheFirstCutsceneSlidesItsBarAndPortraitIn)
{
    ASSERT_EQ(Run("--cinematic 1", 90), 0) << Output();
    const tools::RgbaImage early = Frame(2);
    const tools::RgbaImage late = Frame(90);
    ASSERT_EQ(late.width, 960u);
    ASSERT_EQ(late.height, 540u);
    // The bar (170 of 720 high, scaled to the window) at the bottom, the portrait on the left above it.
    EXPECT_GT(changed_pixels(early, late, 0, 960, 420, 540), 20000) << "the bar came in";
    EXPECT_GT(changed_pixels(early, late, 0, 200, 150, 400), 5000) << "the portrait came in";
}

TEST_F(CinematicModeTest, ACutsceneWithoutItsVolumeEndsWithAMessage)
{
    EXPECT_EQ(Run("--cinematic 99", 5), 1);
    EXPECT_NE(Output().find("d99.vol"), std::string::npos) << Output();
    EXPECT_EQ(Run("--cinematic", 5), 2) << "no name";
}

}  // namespace
