#include <gtest/gtest.h>

#include "services/boot/window_sizing.h"

namespace {

struct sizing_case {
    unsigned full_width;
    unsigned full_height;
    int width;
    int height;
};

TEST(WindowSizing, FitsTheDisplayWithATenthToSpareAt16By9)
{
    const sizing_case cases[] = {
        // Too narrow, then still too low: shrunk by width, then again by height.
        {1366, 728, 1175, 661},
        {1920, 1040, 1280, 720},
        {1920, 1080, 1280, 720},
        // As large as the window itself: shrunk to leave the margin.
        {1280, 720, 1163, 654},
        {1024, 768, 930, 523},
        {800, 600, 727, 408},
        // Wide but low: shrunk by height alone.
        {2560, 700, 1130, 636},
        // No size reported: the full window rather than none.
        {0, 0, 1280, 720},
    };
    for (const sizing_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.full_width << " x " << c.full_height);
        const tal::window_size size = tal::fit_window_size(c.full_width, c.full_height);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
}

}  // namespace
