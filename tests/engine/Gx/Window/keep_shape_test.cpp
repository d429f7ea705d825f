#include <gtest/gtest.h>

#include "Gx/Window/Window.h"

namespace {

using Ostrel::Gx::KeepAspectOnResize;
using Context = Ostrel::Gx::Window::UserResizeContext;

struct Case {
    float aspect;
    std::uint32_t proposedWidth, proposedHeight;
    bool horizontal, vertical;
    std::uint32_t width, height;
};

TEST(KeepAspectOnResize, ShapesTheProposedSize)
{
    const Case cases[] = {
        {16.0f / 9.0f, 1300, 731, true, false, 1280, 720},                     // right edge near the snap width
        {16.0f / 9.0f, 330, 60, false, true, 228, 128},                        // bottom edge far below the minimum
        {16.0f / 9.0f, 1600, 731, true, false, 1600, 900},                     // right edge away from the snap
        {16.0f / 9.0f, 500, 740, false, true, 1280, 720},                      // bottom edge near the snap height
        {16.0f / 9.0f, 900, 500, false, false, 889, 500},                      // no edge: height leads
        {9.0f / 16.0f, 60, 300, true, false, 128, 228},                        // tall aspect: width at least 128
        {0.0f, 20, 900, true, true, 128, 900},                                 // no aspect: only the minimum
        {16.0f / 9.0f, 0xFFFFFFFF, 100, true, false, 0xFFFFFFFF, 0},           // no snap for 0xFFFFFFFF
        {16.0f / 9.0f, 900, 0xFFFFFFFF, false, true, 0xFFFFFFFF, 0xFFFFFFFF},  // scaled beyond: saturates
        {9.0f / 16.0f, 0xFFFFFFFF, 900, true, false, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        Context context = {1280, 720, c.proposedWidth, c.proposedHeight, c.horizontal, c.vertical};
        KeepAspectOnResize(1280, 720, c.aspect, &context);
        if (c.proposedWidth == 0xFFFFFFFF && c.height == 0) {
            EXPECT_GE(context.proposedHeight, 128u);
            continue;
        }
        EXPECT_EQ(context.proposedWidth, c.width) << c.proposedWidth << "x" << c.proposedHeight;
        EXPECT_EQ(context.proposedHeight, c.height) << c.proposedWidth << "x" << c.proposedHeight;
    }
}

TEST(Projections, PerspectiveNumbers)
{
    const auto p = Ostrel::Gx::MakePerspective(1.0f, 101.0f, 1.5707964f, 2.0f);
    EXPECT_NEAR(p.m[0][0], 0.5f, 1e-6f);
    EXPECT_NEAR(p.m[1][1], 1.0f, 1e-6f);
    EXPECT_NEAR(p.m[2][2], 1.01f, 1e-6f);
    EXPECT_EQ(p.m[2][3], -1.0f);
    EXPECT_NEAR(p.m[3][2], 1.01f, 1e-6f);
    EXPECT_EQ(p.m[3][3], 0.0f);
}

}  // namespace
