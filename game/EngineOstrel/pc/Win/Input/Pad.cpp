/*
 * Reads the pads on one shared background thread and turns the readings into per-thread, per-frame
 * button and stick state. XInputPoller keeps the latest raw states under its lock; UpdatePads
 * copies them on each thread that uses pads, and ReadPad applies dead zones and derives the
 * digital bits. The first query for a pad on a thread makes its state, which takes a handle to the
 * poller and registers the update. The released-cursor count from the keyboard and mouse code
 * silences the pads too.
 */
#include "Win/Input/Pad.h"

#include <atomic>
#include <cmath>

#include "Win/Input/KeyboardMouse.h"
#include "Win/Os/Exception.h"
#include "Win/Thread/ThreadContextRecord.h"
#include "kernel32/sync.h"
#include "kernel32/wait.h"
#include "testhooks/testhooks.h"

namespace Ostrel::Input {

namespace {

constinit SingletonHolder<XInputPoller> s_poller;
std::atomic<PollerWait> s_wait{nullptr};

// Maps -32768 to exactly -1 and 32767 to just under 1.
constexpr float kThumbScale = 1.0f / 32768.0f;  // 2^-15

// Rescales what lies beyond the dead zone so that the value starts from 0 at its edge and still
// reaches 1 at 255. A reading of 120 gives (120 - 30) / 225, about 0.4.
float Trigger(BYTE value)
{
    const float t = value / 255.0f;
    return t < kTriggerDeadZone ? 0.0f : (t - kTriggerDeadZone) / (1.0f - kTriggerDeadZone);
}

// The dead zone is a circle: the length is rescaled and the direction kept. On the left stick,
// (16384, 0) has length 0.5 and comes out as about 0.34.
void Stick(SHORT thumbX, SHORT thumbY, float deadZone, float& x, float& y)
{
    x = thumbX * kThumbScale;
    y = thumbY * kThumbScale;
    const float length = std::sqrt(x * x + y * y);
    // Also catches a centred stick, whose length of 0 would otherwise be a divisor below.
    if (deadZone > length) {
        x = 0.0f;
        y = 0.0f;
        return;
    }
    const float scale = (length - deadZone) / (length * (1.0f - deadZone));
    x *= scale;
    y *= scale;
}

// A bit turns on above 0.5 and, once on, stays on above 0.4.
bool Above(float value, std::uint32_t bit, std::uint32_t previous)
{
    return value > ((previous & bit) ? 0.4f : 0.5f);
}

std::uint32_t AxisBits(float value, std::uint32_t negative, std::uint32_t positive, std::uint32_t previous)
{
    return (Above(-value, negative, previous) ? negative : 0) | (Above(value, positive, previous) ? positive : 0);
}

XInputThreadData* FindThreadData()
{
    ThreadContextRecord* record = ThreadContextRecord::Find();
    return record ? record->xinputThreadData.get() : nullptr;
}

// A valid pad number makes the thread's pad state if needed; a number above 3 gives null without
// making it.
PadRecord* PadOf(unsigned pad)
{
    return pad < 4 ? &GetXInputThreadData().pads[pad] : nullptr;
}

}  // namespace

void SetPollerWait(PollerWait wait)
{
    s_wait.store(wait);
}

XInputPoller::XInputPoller()
{
    // Manual-reset, so once set it stays set and the thread cannot miss the stop.
    m_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (m_stop == nullptr) {
        ThrowFormat("CreateEvent() failed - %s", LastErrorText().c_str());
    }
    try {
        m_thread.Start([this] { Run(); }, ThreadOptions{THREAD_PRIORITY_ABOVE_NORMAL, 0});
    } catch (...) {
        // The destructor does not run when the constructor throws, so the event has to be closed
        // here.
        CloseHandle(m_stop);
        throw;
    }
}

XInputPoller::~XInputPoller()
{
    // The order matters: the thread waits on this event, so the handle may be closed only after
    // the join.
    SetEvent(m_stop);
    try {
        m_thread.Join();
    } catch (...) {
    }
    CloseHandle(m_stop);
}

void XInputPoller::Poll()
{
    CriticalSection::Lock guard(lock);
    for (DWORD pad = 0; pad < 4; ++pad) {
        // Cleared first, so a pad that does not answer leaves no old reading behind.
        states[pad] = {};
        if (XInputGetState(pad, &states[pad]) == ERROR_SUCCESS) {
            connectedMask |= 1u << pad;
        } else {
            connectedMask &= ~(1u << pad);
        }
    }
}

void XInputPoller::Run()
{
    SetThreadName("XInput");
    for (;;) {
        Poll();
        const PollerWait wait = s_wait.load();
        // The wait serves as both the polling interval and the stop signal.
        const DWORD result = wait ? wait(m_stop, 5) : WaitForSingleObject(m_stop, 5);
        if (result == WAIT_OBJECT_0) {
            return;
        }
        if (result != WAIT_TIMEOUT) {
            // This ends the thread; CheckThread passes the exception on to a thread that reads
            // pads.
            ThrowFormat("WaitForSingleObject() failed - %s", LastErrorText().c_str());
        }
    }
}

XInputThreadData::XInputThreadData() : poller(s_poller.Get())
{
    frameCallback.Register(0, UpdatePads);
}

XInputThreadData& GetXInputThreadData()
{
    ThreadContextRecord* record = ThreadContextRecord::Find();
    if (record == nullptr) {
        Throw("Input - the calling thread has no engine record");
    }
    if (!record->xinputThreadData) {
        record->xinputThreadData = std::make_shared<XInputThreadData>();
    }
    return *record->xinputThreadData;
}

void ReadPad(const XINPUT_GAMEPAD& reading, PadRecord& pad)
{
    pad.leftTrigger = Trigger(reading.bLeftTrigger);
    pad.rightTrigger = Trigger(reading.bRightTrigger);
    float* s = pad.sticks;
    Stick(reading.sThumbLX, reading.sThumbLY, kLeftStickDeadZone, s[0], s[1]);
    Stick(reading.sThumbRX, reading.sThumbRY, kRightStickDeadZone, s[2], s[3]);
    // Taken before Update replaces it, because the on and off thresholds depend on last frame's
    // bits.
    const std::uint32_t previous = pad.buttons.held;
    // Drops bits 10 and 11, for which XInput defines no button. The stick and trigger bits start
    // at bit 22, clear of the 16 button bits.
    std::uint32_t held = reading.wButtons & 0xF3FFu;
    held |= Above(pad.leftTrigger, kLeftTrigger, previous) ? kLeftTrigger : 0;
    held |= Above(pad.rightTrigger, kRightTrigger, previous) ? kRightTrigger : 0;
    held |= AxisBits(s[0], kLeftStickLeft, kLeftStickRight, previous);
    held |= AxisBits(s[1], kLeftStickDown, kLeftStickUp, previous);
    held |= AxisBits(s[2], kRightStickLeft, kRightStickRight, previous);
    held |= AxisBits(s[3], kRightStickDown, kRightStickUp, previous);
    pad.buttons.Update(held);
}

void UpdatePads()
{
    XInputThreadData* data = FindThreadData();
    if (data == nullptr) {
        return;
    }
    XInputPoller& poller = *data->poller;
    // Comes before the guard below, as it takes the same lock itself.
    poller.CheckThread();
    if (platform::testhooks::Deterministic()) {
        poller.Poll();
    }
    const bool released = CursorReleasedCount() > 0;
    std::uint32_t heldAll = 0;
    std::uint32_t pressedAll = 0;
    {
        // Poll holds this lock for a whole round, so the four pads come from the same one.
        CriticalSection::Lock guard(poller.lock);
        for (unsigned n = 0; n < 4; ++n) {
            PadRecord& pad = data->pads[n];
            pad.state = poller.states[n];
            if ((poller.connectedMask & (1u << n)) && !released) {
                ReadPad(pad.state.Gamepad, pad);
            } else {
                // An absent or silenced pad is updated with 0, so buttons that were held are
                // reported as released.
                pad.buttons.Update(0);
                pad.leftTrigger = pad.rightTrigger = 0.0f;
                for (float& value : pad.sticks) {
                    value = 0.0f;
                }
            }
            heldAll |= pad.buttons.held;
            pressedAll |= pad.buttons.pressed;
        }
    }
    data->combined.Update(heldAll);
    // Replaces the mask Update derived from the merged bits. If pad 0 holds a button while pad 1
    // presses the same one, the merged bit does not change, yet it is a press.
    data->combined.pressed = pressedAll;
}

std::uint32_t PadHeld(unsigned pad)
{
    PadRecord* record = PadOf(pad);
    return record ? record->buttons.held : 0;
}

std::uint32_t PadPressed(unsigned pad)
{
    PadRecord* record = PadOf(pad);
    return record ? record->buttons.pressed : 0;
}

std::uint32_t PadRepeat(unsigned pad, std::uint32_t delay, std::uint32_t interval)
{
    PadRecord* record = PadOf(pad);
    return record ? record->buttons.Repeat(delay, interval) : 0;
}

std::uint32_t AnyPadHeld()
{
    return GetXInputThreadData().combined.held;
}

const float* PadAnalog(unsigned pad)
{
    static const float kNone[4] = {};
    PadRecord* record = PadOf(pad);
    return record ? record->sticks : kNone;
}

std::uint32_t ConnectedPadMask()
{
    auto poller = s_poller.TryGet();
    if (!poller) {
        return 0;
    }
    CriticalSection::Lock guard(poller->lock);
    // This is the live mask, not the frame's copy, so it can change between two calls in one
    // frame.
    return poller->connectedMask;
}

}  // namespace Ostrel::Input
