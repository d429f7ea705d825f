// The screen transition: how the openness moves with the frame time, when it counts as closed
// or open, and what its overlay covers, drawn by the frame step's last-render pass on offscreen
// Mesa.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "Gx/Frame/AdvanceFrame.h"
#include "Ui/Transition/Transition.h"
#include "Win/Os/Exception.h"
#include "engine/Ui/Support/target_window.h"
#include "support/driver_environment.h"

namespace Ostrel {
namespace {

// Registered while globals are initialised, so the driver environment is in place before the first
// test runs. GoogleTest takes ownership of the object, and it must not be deleted here.
testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

class TransitionTest : public testing::Test {
protected:
    // Frames of a quarter second: each update moves the openness by 0.5.
    void SetUp() override { Gx::SetTargetFrameRate(4.0f); }

    Testing::TargetWindow window{64, 48};
};

TEST_F(TransitionTest, ClosingCountsAsClosedFromTheSecondFrameAtZero)
{
    EXPECT_TRUE(Transition::IsOpen());
    Transition::Close();
    EXPECT_FALSE(Transition::IsClosed());
    EXPECT_FALSE(Transition::IsOpen());
    // Openness goes from 1 to 0.5 to 0. The frame that arrives at 0 does not count as closed yet;
    // the next one, which finds it still there, does.
    const struct {
        float openness;
        bool closed;
    } frames[] = {{0.5f, false}, {0.0f, false}, {0.0f, true}, {0.0f, true}};
    for (const auto& frame : frames) {
        Transition::Update();
        EXPECT_EQ(Transition::Openness(), frame.openness);
        EXPECT_EQ(Transition::IsClosed(), frame.closed);
    }
}

TEST_F(TransitionTest, ACutToClosedNeedsTwoUpdates)
{
    // A cut has no frame of arrival, yet the same count applies: the first update at 0 is not
    // enough, the second is.
    Transition::Set(0.0f, 0.0f);
    EXPECT_FALSE(Transition::IsClosed());
    Transition::Update();
    EXPECT_FALSE(Transition::IsClosed());
    Transition::Update();
    EXPECT_TRUE(Transition::IsClosed());
}

TEST_F(TransitionTest, OpeningWhileClosingTurnsBackFromWhereItIs)
{
    // Speed is 2 per second, so a frame of 0.1 s moves 0.2. Closing gives 0.8 and 0.6, then
    // opening gives 0.8, 1.0 and 1.0 again. The last two frames are at 1, hence the count of 2 at
    // the end.
    Gx::SetTargetFrameRate(10.0f);  // 0.2 a frame
    Transition::Close();
    Transition::Update();
    Transition::Update();
    EXPECT_FLOAT_EQ(Transition::Openness(), 0.6f);
    Transition::Open();
    Transition::Update();
    EXPECT_FLOAT_EQ(Transition::Openness(), 0.8f);
    EXPECT_EQ(Transition::FramesOpen(), 0u);
    Transition::Update();
    Transition::Update();
    EXPECT_TRUE(Transition::IsOpen());
    EXPECT_EQ(Transition::FramesOpen(), 2u);
}

TEST_F(TransitionTest, WithAFrameTimeOfZeroNothingMoves)
{
    // A target rate of 0 yields a frame time of 0, so a step has no length, though Update still
    // runs and still counts frames.
    Gx::SetTargetFrameRate(0.0f);
    ASSERT_EQ(Gx::GetFrameTime(), 0.0f);
    Transition::Close();
    for (int i = 0; i < 3; ++i)
        Transition::Update();
    EXPECT_EQ(Transition::Openness(), 1.0f);
    EXPECT_EQ(Transition::FramesOpen(), 0u);  // counted, but not at rest
    Transition::Open();
    // Open() does not restart the count. The three updates spent at 1 while closing was asked for
    // show up as soon as open is the goal again.
    EXPECT_EQ(Transition::FramesOpen(), 3u);
}

TEST_F(TransitionTest, TheFrameStepMovesIt)
{
    // No call to Update() here: the 0.5 has to come from AdvanceFrame, which makes exactly one
    // step.
    Transition::Close();
    window.Begin(0);
    AdvanceFrame();
    EXPECT_EQ(Transition::Openness(), 0.5f);
}

TEST_F(TransitionTest, TheOverlayCoversTheWholeWindowInItsColourAndAlpha)
{
    // Alpha is the closed share in bytes, cut to a whole number. At 0.5 it is 127, and black over
    // white leaves 255 - 127 = 128; at 0.999 it is 0.255, cut to 0. An openness of -1 covers the
    // window like 0 does.
    const struct {
        float openness;
        std::uint32_t colour;
        std::array<int, 3> pixel;
    } cases[] = {
        {1.0f, 0xFF0000, {255, 255, 255}}, {0.999f, 0xFF0000, {255, 255, 255}},  // alpha truncates to 0
        {0.0f, 0xFF0000, {255, 0, 0}},     {0.5f, 0x000000, {128, 128, 128}},   {-1.0f, 0x0000FF, {0, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.openness);
        Transition::SetColor(c.colour);
        Transition::Set(c.openness, c.openness);
        window.Begin(0xFFFFFF);
        window.Finish();
        // Coordinates count from the middle of the window: 64 by 48 pixels reach from (-32, -24)
        // to (31, 23). The samples are the middle and the four corners.
        for (const auto& [x, y] : {std::pair{0, 0}, {-32, -24}, {31, 23}, {-32, 23}, {31, -24}}) {
            const std::array<int, 3> got = window.At(x, y);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(got[i], c.pixel[i], 1) << "at " << x << ", " << y;
        }
    }
}

TEST_F(TransitionTest, EachThreadHasItsOwnAndOnlyWhileItHasAGraphicsContext)
{
    Transition::Close();
    bool openThere = false;
    // The thread first asks without a context and must get the exception, then makes one that
    // lives until the lambda ends. Its transition starts open although the main thread's is
    // closing. The join comes before openThere is read, so the two threads do not race for it.
    std::thread([&] {
        EXPECT_THAT([] { Transition::IsOpen(); },
                    testing::ThrowsMessage<Exception>("Transition::IsOpen() - no Gx::ThreadContext!"));
        const auto context = Gx::ThreadContext::MakeRef();
        openThere = Transition::IsOpen();
    }).join();
    EXPECT_TRUE(openThere);
    EXPECT_FALSE(Transition::IsOpen());
}

}  // namespace
}  // namespace Ostrel
