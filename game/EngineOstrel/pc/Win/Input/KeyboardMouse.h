#pragma once
// Keyboard and mouse state per thread, polled once per frame while one of the thread's windows
// has the keyboard focus, and per-window queues of the key, character and mouse events that
// the window procedure reports from its window-host thread. The queue is double-buffered: the
// window thread appends to the back buffer, the owning thread reads the front buffer, and the
// per-frame update swaps them.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Win/Input/ButtonState.h"
#include "Win/Math/Matrix.h"
#include "Win/Thread/CriticalSection.h"
#include "Win/Thread/FrameCallback.h"
#include "Win/Thread/ThreadContextRecord.h"
#include "user32/types.h"

namespace Ostrel::Input {

enum EventKind : std::uint32_t {
    kEventKey = 0,
    kEventChar = 1,
    kEventMouseButton = 2,
    kEventMouseMove = 3,
    kEventMouseWheel = 4
};

// Ten 32-bit fields; those a kind does not use are 0.
struct Event {
    std::uint32_t kind;
    std::uint32_t action;     // key: 1 down, 0 up; button: 1 down, 0 up, 2 double click
    std::uint32_t flag;       // key: auto-repeat; button: the flag given to the push
    std::uint32_t modifiers;  // bit 0 Shift, bit 1 Ctrl, bit 2 Alt
    std::uint32_t virtualKey;
    std::uint32_t character;
    std::uint32_t button;  // 1 left, 2 middle, 4 right
    float x;               // pixels from the client centre, to the right
    float y;               // pixels from the client centre, upwards
    std::int32_t wheelSteps;

    bool operator==(const Event&) const = default;
};
static_assert(sizeof(Event) == 40);

using Position = Matrix<1, 2, float>;

class ThreadData;
class Queue_impl;

class Queue {
public:
    // A queue for the calling thread, at the head of its list (the thread's input state is made
    // on first use). Throws when the thread has no engine record.
    static std::shared_ptr<Queue> Create();
    ~Queue();
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;

    // From the window thread; each appends one event to the back buffer.
    void PushKey(bool down, bool repeat, std::uint32_t modifiers, std::uint32_t virtualKey);
    void PushChar(std::uint32_t character);
    void PushMouseButton(std::uint32_t action, std::uint32_t flag, std::uint32_t modifiers, std::uint32_t button,
                         const Position& position);
    void PushMouseMove(std::uint32_t modifiers, const Position& position);
    void PushMouseWheel(std::uint32_t modifiers, std::int32_t steps);

    // The window whose keyboard focus turns polling on for the owning thread.
    void SetWindow(HWND window);
    // The events swapped in by the last update, for the owning thread until the next one.
    const std::vector<Event>& FrontEvents() const;

private:
    friend class ThreadData;
    explicit Queue(std::unique_ptr<Queue_impl> impl);
    std::unique_ptr<Queue_impl> m_impl;
};

class Queue_impl {
public:
    explicit Queue_impl(std::shared_ptr<ThreadData> owner);

    // First, so that it goes last: the thread data's frame callback unlinks from the record.
    ThreadContextRecordRef record;

    void Push(const Event& event);
    // Empties the front buffer and swaps.
    void Flip();

    std::shared_ptr<ThreadData> owner;
    Queue_impl* previous = nullptr;
    Queue_impl* next = nullptr;
    CriticalSection lock;
    unsigned front = 0;
    std::vector<Event> buffers[2];
    std::atomic<HWND> window{nullptr};
};

class ThreadData {
public:
    ThreadData();

    FrameCallback frameCallback;
    Queue_impl* head = nullptr;
    Queue_impl* tail = nullptr;
    ButtonState keys[8];  // key k: bit k % 32 of state k / 32
    ButtonState mouse;    // bit 0 left, 1 middle, 2 right
    Position mousePosition{0.0f, 0.0f};
    std::uint8_t mouseInside = 0;
    std::uint32_t cursorReleased = 0;
};

// The calling thread's input state, or null; never makes one.
ThreadData* GetThreadData();
// The calling thread's input state, made on first use. Throws when the thread has no engine
// record.
ThreadData& GetOrCreateThreadData();
// The phase-0 frame callback: swap every queue, poll keys and buttons (those that went down in
// the events swapped in count as held for this frame, even when already let go), copy the mouse.
void UpdateKeyboardMouse();

bool KeyHeld(unsigned key);
bool KeyPressed(unsigned key);
bool KeyRepeat(unsigned key, std::uint32_t delay, std::uint32_t interval);
std::uint32_t MousePressed();
// (0, 0) for a thread without input state.
const Position& MousePosition();

// Counts a reason for not reading input up (true) or down (false).
void ChangeCursorCount(bool released);
// The calling thread's count; 0 without input state.
std::uint32_t CursorReleasedCount();

}  // namespace Ostrel::Input
