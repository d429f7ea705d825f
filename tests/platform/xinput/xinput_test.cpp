/*
 * Checks how an SDL controller reading becomes an XINPUT_GAMEPAD, and how XInputGetState reports
 * errors and numbers its packets. The first test calls PadFromController directly, while the
 * second installs OnePad as the source and changes its state between calls. The installed source
 * is global, so the test takes it out again at the end.
 */
#include <gtest/gtest.h>

#include <SDL_gamecontroller.h>

#include <memory>

#include "kernel32/error.h"
#include "xinput/xinput.h"

namespace {

using platform::xinput::ControllerReading;
using platform::xinput::PadFromController;

TEST(XInputMapping, ButtonsAxesAndTriggers)
{
    ControllerReading reading = {};
    reading.buttons[SDL_CONTROLLER_BUTTON_A] = true;
    reading.buttons[SDL_CONTROLLER_BUTTON_Y] = true;
    reading.buttons[SDL_CONTROLLER_BUTTON_GUIDE] = true;  // no XInput bit
    reading.buttons[SDL_CONTROLLER_BUTTON_START] = true;
    reading.buttons[SDL_CONTROLLER_BUTTON_DPAD_LEFT] = true;
    reading.buttons[SDL_CONTROLLER_BUTTON_RIGHTSHOULDER] = true;
    reading.axes[SDL_CONTROLLER_AXIS_LEFTX] = -32768;
    reading.axes[SDL_CONTROLLER_AXIS_LEFTY] = -32768;  // pushed up: SDL's y grows downwards
    reading.axes[SDL_CONTROLLER_AXIS_RIGHTX] = 1234;
    reading.axes[SDL_CONTROLLER_AXIS_RIGHTY] = 32767;
    reading.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] = 32767;
    reading.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = 16384;
    const XINPUT_GAMEPAD pad = PadFromController(reading);
    EXPECT_EQ(pad.wButtons, XINPUT_GAMEPAD_A | XINPUT_GAMEPAD_Y | XINPUT_GAMEPAD_START | XINPUT_GAMEPAD_DPAD_LEFT |
                                XINPUT_GAMEPAD_RIGHT_SHOULDER);
    EXPECT_EQ(pad.sThumbLX, -32768);
    // The y axis is negated, and 32768 does not fit in 16 bits, so it is held at 32767.
    EXPECT_EQ(pad.sThumbLY, 32767);
    EXPECT_EQ(pad.sThumbRX, 1234);
    EXPECT_EQ(pad.sThumbRY, -32767);
    EXPECT_EQ(pad.bLeftTrigger, 255);
    // 16384 * 255 / 32767 is about 127.5, and the fraction is dropped.
    EXPECT_EQ(pad.bRightTrigger, 127);
}

class OnePad final : public platform::xinput::Source {
public:
    bool Read(DWORD index, XINPUT_GAMEPAD& pad) override
    {
        // Slot 2 alone has a pad, so slot 0 is valid but reads as not connected.
        if (index != 2) {
            return false;
        }
        pad = state;
        return true;
    }
    XINPUT_GAMEPAD state = {XINPUT_GAMEPAD_B, 0, 0, 0, 0, 0, 0};
};

TEST(XInputGetState, AbsentPadsBadSlotsAndPacketNumbers)
{
    auto source = std::make_shared<OnePad>();
    platform::xinput::InstallSource(source);
    XINPUT_STATE state = {};
    EXPECT_EQ(XInputGetState(0, &state), ERROR_DEVICE_NOT_CONNECTED);
    // Slots run from 0 to 3, so 4 is a bad parameter and not a missing pad.
    EXPECT_EQ(XInputGetState(4, &state), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(XInputGetState(2, nullptr), ERROR_INVALID_PARAMETER);

    ASSERT_EQ(XInputGetState(2, &state), ERROR_SUCCESS);
    EXPECT_EQ(state.Gamepad.wButtons, XINPUT_GAMEPAD_B);
    const DWORD packet = state.dwPacketNumber;
    ASSERT_EQ(XInputGetState(2, &state), ERROR_SUCCESS);
    EXPECT_EQ(state.dwPacketNumber, packet) << "unchanged state, same packet";
    // The test shares ownership of the source, so this change shows up in the next read and must
    // alter the packet number.
    source->state.wButtons = XINPUT_GAMEPAD_X;
    ASSERT_EQ(XInputGetState(2, &state), ERROR_SUCCESS);
    EXPECT_NE(state.dwPacketNumber, packet);
    platform::xinput::InstallSource(nullptr);
}

}  // namespace
