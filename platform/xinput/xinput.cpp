/*
 * Presents game controllers as four XInput-style slots that are polled by index. XInputGetState
 * checks its arguments, takes the current Source, has it fill one pad record, and then derives a
 * packet number by comparing that record with the last one seen for the slot. SdlSource, made on
 * demand when no source is installed, reads SDL and converts the raw values through
 * PadFromController. Separate locks guard the installed source, SdlSource's slots and the packet
 * history, and the history lock is taken after the read has finished.
 */
#include "xinput/xinput.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "kernel32/error.h"

namespace platform::xinput {

namespace {

// XInput's bit for each SDL_GameControllerButton, in SDL's order.
constexpr WORD kButtonBits[15] = {
    XINPUT_GAMEPAD_A,
    XINPUT_GAMEPAD_B,
    XINPUT_GAMEPAD_X,
    XINPUT_GAMEPAD_Y,
    XINPUT_GAMEPAD_BACK,
    0,
    XINPUT_GAMEPAD_START,
    XINPUT_GAMEPAD_LEFT_THUMB,
    XINPUT_GAMEPAD_RIGHT_THUMB,
    XINPUT_GAMEPAD_LEFT_SHOULDER,
    XINPUT_GAMEPAD_RIGHT_SHOULDER,
    XINPUT_GAMEPAD_DPAD_UP,
    XINPUT_GAMEPAD_DPAD_DOWN,
    XINPUT_GAMEPAD_DPAD_LEFT,
    XINPUT_GAMEPAD_DPAD_RIGHT,
};

// The clamp matters for negated axes: -(-32768) is 32768, which becomes 32767 here, where a bare
// cast would wrap it to full deflection the other way.
SHORT Axis(int value)
{
    return static_cast<SHORT>(std::clamp(value, -32768, 32767));
}

// Multiplies before dividing to keep precision, and the largest product, 32767 * 255, still fits
// an int. A half pull of 16384 gives 127, and negative values give 0.
BYTE Trigger(int value)
{
    return static_cast<BYTE>(std::clamp(value, 0, 32767) * 255 / 32767);
}

// Controllers are opened in the order SDL lists them; slot n is the n-th open controller. SDL's
// controller subsystem is started and updated by the thread that pumps SDL's events (user32's
// video thread); until it is up there are no pads.
class SdlSource final : public Source {
public:
    // Requires userIndex below XUSER_MAX_COUNT, which XInputGetState has already checked. The pad
    // is written only on success.
    bool Read(DWORD userIndex, XINPUT_GAMEPAD& pad) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0)
            return false;
        // Slots are rescanned only when slot 0 is read, so a caller polling all four slots in
        // order scans once per round, and one that skips slot 0 sees no newly connected pads.
        if (userIndex == 0)
            Refresh();
        SDL_GameController* controller = m_slots[userIndex];
        if (controller == nullptr)
            return false;
        ControllerReading reading = {};
        for (int b = 0; b < 15; ++b)
            reading.buttons[b] = SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(b)) != 0;
        for (int a = 0; a < 6; ++a)
            reading.axes[a] = SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(a));
        pad = PadFromController(reading);
        return true;
    }

private:
    // Drops controllers that went away and opens new ones into free slots.
    void Refresh()
    {
        // Purging comes first so that a departed controller's slot can be reused in the same pass.
        // The remaining controllers keep their slot numbers.
        for (SDL_GameController*& slot : m_slots) {
            if (slot != nullptr && !SDL_GameControllerGetAttached(slot)) {
                SDL_GameControllerClose(slot);
                slot = nullptr;
            }
        }
        const int count = SDL_NumJoysticks();
        for (int device = 0; device < count; ++device) {
            if (!SDL_IsGameController(device))
                continue;
            // Device indexes shift as controllers come and go, so the instance id is what tells
            // whether a device is already open.
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
            const bool open = std::any_of(std::begin(m_slots), std::end(m_slots), [id](SDL_GameController* c) {
                return c != nullptr && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
            });
            // Takes the lowest empty slot. With all four occupied, further devices are passed over
            // until one frees up.
            auto free = std::find(std::begin(m_slots), std::end(m_slots), nullptr);
            if (open || free == std::end(m_slots))
                continue;
            *free = SDL_GameControllerOpen(device);
        }
    }

    std::mutex m_lock;
    SDL_GameController* m_slots[XUSER_MAX_COUNT] = {};
};

std::mutex g_sourceLock;

// Callers must hold g_sourceLock while they use the returned reference.
std::shared_ptr<Source>& Installed()
{
    static std::shared_ptr<Source> source;
    return source;
}

// Returns a shared copy, so a source being read stays alive even if InstallSource replaces it
// meanwhile.
std::shared_ptr<Source> CurrentSource()
{
    std::lock_guard<std::mutex> guard(g_sourceLock);
    if (!Installed())
        Installed() = std::make_shared<SdlSource>();
    return Installed();
}

}  // namespace

XINPUT_GAMEPAD PadFromController(const ControllerReading& reading)
{
    XINPUT_GAMEPAD pad = {};
    for (int b = 0; b < 15; ++b) {
        if (reading.buttons[b])
            pad.wButtons |= kButtonBits[b];
    }
    pad.sThumbLX = Axis(reading.axes[SDL_CONTROLLER_AXIS_LEFTX]);
    pad.sThumbLY = Axis(-reading.axes[SDL_CONTROLLER_AXIS_LEFTY]);
    pad.sThumbRX = Axis(reading.axes[SDL_CONTROLLER_AXIS_RIGHTX]);
    pad.sThumbRY = Axis(-reading.axes[SDL_CONTROLLER_AXIS_RIGHTY]);
    pad.bLeftTrigger = Trigger(reading.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT]);
    pad.bRightTrigger = Trigger(reading.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT]);
    return pad;
}

std::shared_ptr<Source> InstallSource(std::shared_ptr<Source> source)
{
    std::lock_guard<std::mutex> guard(g_sourceLock);
    // Moving out leaves the installed pointer null. The result is null if nothing had been
    // installed or read before.
    std::shared_ptr<Source> previous = std::move(Installed());
    Installed() = std::move(source);
    return previous;
}

}  // namespace platform::xinput

DWORD XInputGetState(DWORD userIndex, XINPUT_STATE* state)
{
    using namespace platform::xinput;
    if (userIndex >= XUSER_MAX_COUNT || state == nullptr)
        return ERROR_INVALID_PARAMETER;
    // Packet numbers change whenever the state does; a per-slot count of changes stands in.
    static DWORD packets[XUSER_MAX_COUNT];
    static XINPUT_GAMEPAD last[XUSER_MAX_COUNT];
    static std::mutex lastLock;
    XINPUT_GAMEPAD pad = {};
    if (!CurrentSource()->Read(userIndex, pad))
        return ERROR_DEVICE_NOT_CONNECTED;
    {
        std::lock_guard<std::mutex> guard(lastLock);
        // The record is 12 bytes without padding, so comparing bytes compares exactly the fields.
        // The history starts zeroed, so a pad at rest on its first read reports packet 0.
        if (std::memcmp(&pad, &last[userIndex], sizeof pad) != 0) {
            last[userIndex] = pad;
            ++packets[userIndex];
        }
        state->dwPacketNumber = packets[userIndex];
    }
    state->Gamepad = pad;
    return ERROR_SUCCESS;
}
