#pragma once
// The fixture of the tests that draw text through basic drawing on the OpenGL backend (offscreen
// Mesa): a 64x64 render target of the thread's graphics context, one unit a pixel with the
// origin at its centre, read back after each frame, and a data folder for the test's font.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>

#include "Gx/Context/ThreadContext.h"
#include "Ui/Font/Font.h"
#include "Ui/GlyphTexture/GlyphTexture.h"
#include "engine/Gx/Support/offscreen_target.h"
#include "engine/Ui/Support/ui_fixtures.h"

namespace Ostrel::Testing {

class DrawnTextTest : public testing::Test {
protected:
    static constexpr UINT kSize = 64;

    void SetUp() override
    {
        context = Gx::ThreadContext::MakeRef();
        target.emplace(*context, kSize, kSize);
    }
    void TearDown() override
    {
        context.reset();
        font.Reset();
        EXPECT_EQ(GlyphTexture::LiveCount(), 0u);
    }

    // The font written into the folder under the name, and opened.
    void OpenFont(const char* name, const tools::FontSource& source)
    {
        folder.Write(name, tools::WriteFont(source));
        font = Font::CreateByName(name);
    }

    // The colour of the pixel that covers the unit square above and right of (x, y).
    std::array<int, 3> At(int x, int y) const
    {
        const auto p = target->Pixel(int(kSize / 2) + x, int(kSize / 2) - 1 - y);
        return {p[0], p[1], p[2]};
    }

    DataFolder folder;
    Reference<Font> font;
    std::shared_ptr<Gx::ThreadContext> context;
    std::optional<OffscreenTarget> target;
};

}  // namespace Ostrel::Testing
