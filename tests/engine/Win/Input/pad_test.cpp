// Pads through a scripted XInput source: dead zones, hysteresis, connection and the poller's
// failure reaching the updating thread.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "Win/Input/KeyboardMouse.h"
#include "Win/Input/Pad.h"
#include "Win/Os/Exception.h"
#include "kernel32/error.h"
#include "kernel32/wait.h"

namespace {

using namespace Ostrel::Input;

// The source is shared by the test thread, which changes it with Set, and the poller, which calls
// Read. The mutex keeps connected and state together, so a read cannot pair a new flag with an old
// reading.
class FakePads final : public platform::xinput::Source {
public:
    bool Read(DWORD pad, XINPUT_GAMEPAD& out) override
    {
        std::lock_guard<std::mutex> guard(lock);
        // Only pad 0 can be connected, so the connected mask in these tests is 0 or 1.
        if (pad != 0 || !connected) {
            return false;
        }
        out = state;
        return true;
    }
    void Set(bool on, const XINPUT_GAMEPAD& pad)
    {
        std::lock_guard<std::mutex> guard(lock);
        connected = on;
        state = pad;
    }

    std::mutex lock;
    bool connected = false;
    XINPUT_GAMEPAD state = {};
};

class PadTest : public testing::Test {
protected:
    void SetUp() override { platform::xinput::InstallSource(pads); }
    void TearDown() override
    {
        // The record goes first, while the wait function and the source it was used with are still
        // installed.
        record.reset();
        SetPollerWait(nullptr);
        platform::xinput::InstallSource(nullptr);
    }

    // Updates until the poller's snapshot holds what the source says (a hang guard, not a
    // timing condition).
    void UpdateUntil(std::uint32_t connected)
    {
        // Reaching the limit does not fail here. The loop just ends, and the caller's expectations
        // then report the wrong state.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (ConnectedPadMask() != connected && std::chrono::steady_clock::now() < give_up);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        // Updating exactly once matters to callers: the press is then one frame old, so PadPressed
        // still reports it and the repeat counts that follow are known.
        UpdatePads();
    }

    std::shared_ptr<FakePads> pads = std::make_shared<FakePads>();
    std::unique_ptr<Ostrel::ThreadContextRecordRef> record = std::make_unique<Ostrel::ThreadContextRecordRef>();
};

TEST(PadRead, DeadZonesAndThresholds)
{
    // previousHeld is an input as well as a reading, because the stick direction bits depend on
    // whether they were already on.
    struct Case {
        XINPUT_GAMEPAD reading;
        std::uint32_t previousHeld;
        float leftTrigger, leftX, leftY;
        std::uint32_t held;
    };
    // A left-stick x that reads 0.45 after its dead zone.
    const float dz = kLeftStickDeadZone;
    // Inverts the dead zone rescaling (raw - dz) / (1 - dz). If dz were 0.24, 0.45 would need 0.45
    // * 0.76 + 0.24 = 0.582 of full travel, a raw value of 19071.
    const auto x045 = static_cast<SHORT>(std::lround((0.45f * (1.0f - dz) + dz) * 32768.0f));
    const Case cases[] = {
        {{0, 30, 0, 0, 0, 0, 0}, 0, 0.0f, 0.0f, 0.0f, 0},                                 // trigger at its dead zone
        {{0, 255, 0, 0, 0, 0, 0}, 0, 1.0f, 0.0f, 0.0f, kLeftTrigger},                     // full trigger
        {{0, 0, 0, 7000, -3000, 0, 0}, 0, 0.0f, 0.0f, 0.0f, 0},                           // stick inside its dead zone
        {{0, 0, 0, x045, 0, 0, 0}, 0, 0.0f, 0.45f, 0.0f, 0},                              // 0.45: off stays off
        {{0, 0, 0, x045, 0, 0, 0}, kLeftStickRight, 0.0f, 0.45f, 0.0f, kLeftStickRight},  // on stays on
        {{0, 0, 0, 0, 32767, 0, 0}, 0, 0.0f, 0.0f, 1.0f, kLeftStickUp},                   // y up is positive
        {{0, 0, 0, 0, -32768, 0, 0}, 0, 0.0f, 0.0f, -1.0f, kLeftStickDown},
        {{0xFFFF, 0, 0, 0, 0, 0, 0}, 0, 0.0f, 0.0f, 0.0f, 0xF3FF},  // 0x0400 and 0x0800 dropped
    };
    for (const Case& c : cases) {
        PadRecord pad;
        // Has to be set before ReadPad, which replaces it with the new mask. The two 0.45 cases
        // differ in nothing else.
        pad.buttons.held = c.previousHeld;
        ReadPad(c.reading, pad);
        EXPECT_NEAR(pad.leftTrigger, c.leftTrigger, 1e-5f);
        EXPECT_NEAR(pad.sticks[0], c.leftX, 1e-3f);
        EXPECT_NEAR(pad.sticks[1], c.leftY, 1e-3f);
        // A stick at rest must read exactly 0, which the tolerance above would not prove.
        if (c.leftX == 0.0f && c.leftY == 0.0f) {
            EXPECT_EQ(pad.sticks[0], 0.0f);
            EXPECT_EQ(pad.sticks[1], 0.0f);
        }
        EXPECT_EQ(pad.buttons.held, c.held) << "thumb x " << c.reading.sThumbLX;
    }
}

TEST_F(PadTest, ConnectedMaskNeedsNoPollerBeforeTheFirstQuery)
{
    // The fixture's source starts disconnected, and no pad query has been made yet.
    EXPECT_EQ(ConnectedPadMask(), 0u);
}

TEST_F(PadTest, ButtonsHeldPressedAndCombined)
{
    EXPECT_EQ(PadHeld(0), 0u);  // makes the thread's pad state and the poller
    // The first query came before the connection, so the press is seen as a change from nothing
    // held.
    pads->Set(true, {XINPUT_GAMEPAD_A, 0, 0, 0, 0, 0, 0});
    UpdateUntil(1);
    EXPECT_EQ(PadHeld(0), XINPUT_GAMEPAD_A);
    EXPECT_EQ(PadPressed(0), XINPUT_GAMEPAD_A);
    EXPECT_EQ(AnyPadHeld(), XINPUT_GAMEPAD_A);
    EXPECT_EQ(PadHeld(1), 0u);
    // An index beyond the pads reads as nothing held instead of failing.
    EXPECT_EQ(PadHeld(7), 0u) << "no such pad";
    EXPECT_EQ(PadRepeat(0, 3, 0), XINPUT_GAMEPAD_A) << "the press";
    UpdatePads();
    EXPECT_EQ(PadPressed(0), 0u);
    // The second frame lies between the press and the delay of 3, so nothing is reported.
    EXPECT_EQ(PadRepeat(0, 3, 0), 0u) << "held 2";
    UpdatePads();
    EXPECT_EQ(PadRepeat(0, 3, 0), XINPUT_GAMEPAD_A) << "held 3: the delay";
    UpdatePads();
    EXPECT_EQ(PadRepeat(0, 3, 0), XINPUT_GAMEPAD_A) << "held 4: interval 0 counts as 1";

    pads->Set(false, {});
    UpdateUntil(0);
    EXPECT_EQ(PadHeld(0), 0u);
}

TEST_F(PadTest, ReleasedCursorReadsEveryPadAsDisconnected)
{
    auto queue = Queue::Create();
    // A thumb value of 30000 is about 0.92 of full travel, enough to turn on the right direction
    // bit as well as B.
    pads->Set(true, {XINPUT_GAMEPAD_B, 0, 0, 30000, 0, 0, 0});
    EXPECT_EQ(PadHeld(0), 0u);
    UpdateUntil(1);
    ASSERT_EQ(PadHeld(0), XINPUT_GAMEPAD_B | kLeftStickRight);

    ChangeCursorCount(true);
    ChangeCursorCount(true);
    // Two increments and one decrement leave a count of 1, so the pad still has to read as
    // disconnected.
    ChangeCursorCount(false);
    UpdatePads();
    EXPECT_EQ(PadHeld(0), 0u);
    // The source still reports the buttons down. The release comes from the pad being treated as
    // disconnected.
    EXPECT_EQ(GetXInputThreadData().pads[0].buttons.released, XINPUT_GAMEPAD_B | kLeftStickRight);
    EXPECT_EQ(PadAnalog(0)[0], 0.0f);
    UpdatePads();
    EXPECT_EQ(GetXInputThreadData().pads[0].buttons.released, 0u) << "reported once";

    // The count returns to 0 and the unchanged source reading comes back at the next update.
    ChangeCursorCount(false);
    UpdatePads();
    EXPECT_EQ(PadHeld(0), XINPUT_GAMEPAD_B | kLeftStickRight);
}

DWORD FailingWait(HANDLE, DWORD)
{
    // The error code has to be set because the poller's message is built from the failed wait.
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

TEST_F(PadTest, PollerFailureSurfacesAtTheNextUpdate)
{
    // Must come before the first pad query, which starts the poller.
    SetPollerWait(FailingWait);
    EXPECT_EQ(PadHeld(0), 0u);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool thrown = false;
    // The failure happens on the poller's thread at an unknown moment, so updates repeat until one
    // of them throws.
    while (!thrown && std::chrono::steady_clock::now() < give_up) {
        try {
            UpdatePads();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } catch (const Ostrel::Exception& error) {
            // Only the prefix is compared, since the rest is the system's text for the error.
            EXPECT_THAT(error.what(), testing::StartsWith("WaitForSingleObject() failed - "));
            thrown = true;
        }
    }
    EXPECT_TRUE(thrown);
    // The first throw takes the stored failure with it, so a caller that catches it can go on
    // updating.
    EXPECT_NO_THROW(UpdatePads()) << "rethrown once";
}

}  // namespace
