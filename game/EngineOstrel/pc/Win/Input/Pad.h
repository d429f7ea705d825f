#pragma once
// Game pads 0 to 3. A process-wide poller thread, "XInput", reads the pads every 5 ms; once per
// frame each thread that asks for pad input turns the latest reading into its own per-pad
// state (dead zones, digital bits with hysteresis, pressed and repeat masks), so that every pad
// query within a frame agrees. Pad numbers above 3 read as a pad that is not there.

#include <cstdint>
#include <memory>

#include "Ostrel/core/SingletonHolder.h"
#include "Win/Input/ButtonState.h"
#include "Win/Thread/CriticalSection.h"
#include "Win/Thread/FrameCallback.h"
#include "Win/Thread/Thread.h"
#include "xinput/xinput.h"

namespace Ostrel::Input {

// Held-mask bits beyond the XInput buttons.
inline constexpr std::uint32_t kLeftStickLeft = 0x00400000;
inline constexpr std::uint32_t kLeftStickRight = 0x00800000;
inline constexpr std::uint32_t kLeftStickUp = 0x01000000;
inline constexpr std::uint32_t kLeftStickDown = 0x02000000;
inline constexpr std::uint32_t kRightStickLeft = 0x04000000;
inline constexpr std::uint32_t kRightStickRight = 0x08000000;
inline constexpr std::uint32_t kRightStickUp = 0x10000000;
inline constexpr std::uint32_t kRightStickDown = 0x20000000;
inline constexpr std::uint32_t kLeftTrigger = 0x40000000;
inline constexpr std::uint32_t kRightTrigger = 0x80000000;

inline constexpr float kLeftStickDeadZone = 7849.0f / 32767.0f;
inline constexpr float kRightStickDeadZone = 8689.0f / 32767.0f;
inline constexpr float kTriggerDeadZone = 30.0f / 255.0f;

class XInputPoller {
public:
    // Starts the "XInput" thread. Throws "CreateEvent() failed - %s".
    XInputPoller();
    // Stops and joins the thread, ignoring how it ended.
    ~XInputPoller();
    XInputPoller(const XInputPoller&) = delete;
    XInputPoller& operator=(const XInputPoller&) = delete;

    // Rethrows, once, the exception the thread ended with. Every thread that reads pads checks,
    // so the one thread object is joined under the lock.
    void CheckThread()
    {
        CriticalSection::Lock guard(lock);
        m_thread.TryJoin();
    }

    // Reads the four pads into the states, as the thread does every 5 ms.
    void Poll();

    CriticalSection lock;
    std::uint32_t connectedMask = 0;  // under lock
    XINPUT_STATE states[4] = {};      // under lock

private:
    void Run();

    HANDLE m_stop = nullptr;
    Thread m_thread;
};

// The poller's wait between polls; tests replace it to make the wait fail. Null: the system's.
using PollerWait = DWORD (*)(HANDLE handle, DWORD milliseconds);
void SetPollerWait(PollerWait wait);

struct PadRecord {
    XINPUT_STATE state = {};
    ButtonState buttons;
    float leftTrigger = 0.0f;
    float rightTrigger = 0.0f;
    float sticks[4] = {};  // left x, left y, right x, right y
};

class XInputThreadData {
public:
    // Takes a user of the poller and registers the per-frame update on the calling thread.
    XInputThreadData();

    SingletonHolder<XInputPoller>::Handle poller;
    FrameCallback frameCallback;
    PadRecord pads[4];
    ButtonState combined;
};

// The calling thread's pad state, made (with the poller) on first use. Throws when the thread
// has no engine record.
XInputThreadData& GetXInputThreadData();

// The phase-0 frame callback: the latest reading into the thread's pad state. Under the test
// hooks it reads the pads itself first, so that a frame sees the pads as the script left them
// by then, however late the poller thread runs.
void UpdatePads();

// One pad's digital bits and analog values from a reading and its previous held mask; what
// UpdatePads does for a connected pad.
void ReadPad(const XINPUT_GAMEPAD& reading, PadRecord& pad);

std::uint32_t PadHeld(unsigned pad);
std::uint32_t PadPressed(unsigned pad);
std::uint32_t PadRepeat(unsigned pad, std::uint32_t delay, std::uint32_t interval);
std::uint32_t AnyPadHeld();
// Left x, left y, right x, right y after the dead zones.
const float* PadAnalog(unsigned pad);
// Bit n: pad n answered the last poll. 0 without a poller; never makes one.
std::uint32_t ConnectedPadMask();

}  // namespace Ostrel::Input
