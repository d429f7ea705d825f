#pragma once
// Game pads in the shape of XInput: four slots, each read as one state record.

#include <memory>

#include "wintypes/wintypes.h"

inline constexpr DWORD XUSER_MAX_COUNT = 4;

inline constexpr WORD XINPUT_GAMEPAD_DPAD_UP = 0x0001;
inline constexpr WORD XINPUT_GAMEPAD_DPAD_DOWN = 0x0002;
inline constexpr WORD XINPUT_GAMEPAD_DPAD_LEFT = 0x0004;
inline constexpr WORD XINPUT_GAMEPAD_DPAD_RIGHT = 0x0008;
inline constexpr WORD XINPUT_GAMEPAD_START = 0x0010;
inline constexpr WORD XINPUT_GAMEPAD_BACK = 0x0020;
inline constexpr WORD XINPUT_GAMEPAD_LEFT_THUMB = 0x0040;
inline constexpr WORD XINPUT_GAMEPAD_RIGHT_THUMB = 0x0080;
inline constexpr WORD XINPUT_GAMEPAD_LEFT_SHOULDER = 0x0100;
inline constexpr WORD XINPUT_GAMEPAD_RIGHT_SHOULDER = 0x0200;
inline constexpr WORD XINPUT_GAMEPAD_A = 0x1000;
inline constexpr WORD XINPUT_GAMEPAD_B = 0x2000;
inline constexpr WORD XINPUT_GAMEPAD_X = 0x4000;
inline constexpr WORD XINPUT_GAMEPAD_Y = 0x8000;

struct XINPUT_GAMEPAD {
    WORD wButtons;
    BYTE bLeftTrigger;
    BYTE bRightTrigger;
    SHORT sThumbLX;
    SHORT sThumbLY;
    SHORT sThumbRX;
    SHORT sThumbRY;
};

struct XINPUT_STATE {
    DWORD dwPacketNumber;
    XINPUT_GAMEPAD Gamepad;
};

// ERROR_SUCCESS with the pad's state, ERROR_DEVICE_NOT_CONNECTED for an empty slot (the record
// is then left as it was), ERROR_INVALID_PARAMETER for a slot beyond 3 or a null record.
DWORD XInputGetState(DWORD userIndex, XINPUT_STATE* state);

namespace platform::xinput {

// Where pad states come from: SDL game controllers unless a test installs its own.
class Source {
public:
    virtual ~Source() = default;
    // False when the slot is empty.
    virtual bool Read(DWORD userIndex, XINPUT_GAMEPAD& pad) = 0;
};

// Installs a source (null: back to SDL's controllers); returns the one it replaces.
std::shared_ptr<Source> InstallSource(std::shared_ptr<Source> source);

// One SDL game controller as SDL reports it: buttons by SDL_GameControllerButton (15 of them),
// axes by SDL_GameControllerAxis (sticks -32768..32767 with y down, triggers 0..32767).
struct ControllerReading {
    bool buttons[15];
    int axes[6];
};

// The reading in XInput's terms: buttons on XInput's bits (the guide button has none), the
// stick y axes negated to XInput's up-is-positive sign, triggers scaled to 0..255.
XINPUT_GAMEPAD PadFromController(const ControllerReading& reading);

}  // namespace platform::xinput
