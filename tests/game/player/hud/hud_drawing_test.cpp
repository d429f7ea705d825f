// The HUD drawn over a frame cleared to black, at 1280 x 720 so that UI space is the window's
// pixels, on the OpenGL backend (offscreen Mesa) and read back.

#include <gtest/gtest.h>

#include <limits>

#include "Gx/Frame/AdvanceFrame.h"
#include "Win/File/File.h"
#include "engine/Ui/Support/target_window.h"
#include "game/player/hud_content/hud_content.h"
#include "player/hud/hud.h"
#include "support/driver_environment.h"

namespace {

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

using vec3 = tal::hud::vec3;
using colour = std::array<int, 3>;
constexpr colour black = {0, 0, 0}, white = {255, 255, 255}, red = {255, 0, 0}, green = {0, 255, 0},
                 yellow = {255, 255, 0};
constexpr vec3 no_objective = {1.0f, 0.0f, 1.0f};

class HudDrawing : public testing::Test {
protected:
    // Frames drawn with the boss-level HUD; the last one is read back.
    void draw_boss_level(int frames, float health, int coins, const vec3& direction, float boss_value,
                         bool boss_meter_shown)
    {
        for (int frame = 1; frame <= frames; ++frame) {
            window.Begin(0x000000);
            hud->draw_boss_level(health, 100.0f, coins, direction, false, 0, boss_value, boss_meter_shown);
            if (frame < frames)
                Ostrel::Gx::FlushThread(*Ostrel::Gx::ThreadContext::Get());
        }
        window.Finish();
    }

    hud_content_folder folder;
    Ostrel::Testing::TargetWindow window{1280, 720};
    boost::shared_ptr<tal::hud> hud = tal::make_hud();
};

TEST_F(HudDrawing, MetersAndCoinCountSitWhereTheyBelong)
{
    draw_boss_level(100, 50.0f, 1234, no_objective, 0.5f, true);
    EXPECT_EQ(hud->boss_meter_reveal(), 1.0f);

    // The heart fill from (-567, 300), 36 high, half full: 88.5 wide at the top, 78.5 at the bottom.
    EXPECT_EQ(window.At(-565, 318), red);
    EXPECT_EQ(window.At(-495, 318), red);
    EXPECT_EQ(window.At(-470, 318), black);
    EXPECT_EQ(window.At(-484, 334), red) << "the top reaches further";
    EXPECT_EQ(window.At(-484, 301), black) << "than the bottom";
    EXPECT_EQ(window.At(-565, 338), black);

    // The boss fill at (-344, -324), 17 high, emptied from the left to half of its 665.
    EXPECT_EQ(window.At(-5, -316), green);
    EXPECT_EQ(window.At(315, -316), green);
    EXPECT_EQ(window.At(-20, -316), black);
    EXPECT_EQ(window.At(330, -316), black);
    EXPECT_EQ(window.At(100, -326), black);

    // "1,234" in 10-pixel blocks, 50 wide, centred 15 right of 500 (half the 20-pixel coin, and
    // 5); the coin centred on the text's left end.
    EXPECT_EQ(window.At(491, 303), white);
    EXPECT_EQ(window.At(515, 303), white);
    EXPECT_EQ(window.At(538, 303), white);
    EXPECT_EQ(window.At(515, 310), black);
    EXPECT_EQ(window.At(487, 303), black);
    EXPECT_EQ(window.At(542, 303), black);
    EXPECT_EQ(window.At(475, 308), yellow);

    EXPECT_NE(window.At(0, 279), black) << "the objective arrow at the top centre";
}

TEST_F(HudDrawing, TheBossMeterShowsOnlyWhileRevealedAndWithAValue)
{
    const struct {
        const char* name;
        int frames;
        float value;
        bool shown;
    } cases[] = {
        {"never shown", 3, 1.0f, false},
        {"no boss value", 100, -0.5f, true},
    };
    for (const auto& c : cases) {
        hud = tal::make_hud();
        draw_boss_level(c.frames, 100.0f, 0, no_objective, c.value, c.shown);
        EXPECT_EQ(window.At(100, -316), black) << c.name;
        EXPECT_EQ(window.At(-300, -316), black) << c.name;
    }
    // Half way in, the meter is 100 below its place, off the bottom of the screen.
    hud = tal::make_hud();
    draw_boss_level(50, 100.0f, 0, no_objective, 1.0f, true);
    EXPECT_EQ(window.At(100, -316), black);
    EXPECT_EQ(hud->boss_meter_reveal(), 0.5f);
}

TEST_F(HudDrawing, AnEmptyFirstObjectiveSlotHidesTheArrow)
{
    const float infinity = std::numeric_limits<float>::infinity();
    draw_boss_level(1, 100.0f, 0, vec3{1.0f, 0.0f, 1.0f} - vec3{infinity, 0.0f, 0.0f}, -1.0f, false);
    EXPECT_EQ(window.At(0, 279), black);
    EXPECT_EQ(hud->arrow_yaw(), 0.0f);
}

// The first making of the display loads for longer than a frame: the loading screen gets its
// chance to move on after each piece, not once after all of them.
TEST(Hud, TheLoadingScreenMayMoveOnAfterEachPieceOfContent)
{
    hud_content_folder folder;
    Ostrel::Testing::TargetWindow window{64, 64};
    int steps = 0;
    tal::make_hud([&steps] { ++steps; });
    // Fifteen pictures, the two meter fills, the font and the arrow's model.
    EXPECT_GE(steps, 19);
}

TEST(Hud, MissingContentFailsAtConstruction)
{
    hud_content_folder folder;
    std::filesystem::remove(folder.Path() / "boss_meter_fill.texture");
    Ostrel::Testing::TargetWindow window{64, 64};
    EXPECT_THROW(tal::make_hud(), Ostrel::File::xBase);
}

}  // namespace
