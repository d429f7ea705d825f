/*
 * Turns window events and polled key state into a per-thread picture of keyboard and mouse. A
 * window's thread pushes events into the back buffer of its queue; once per frame
 * UpdateKeyboardMouse, on the owning thread, flips the queues, merges the new events with
 * GetAsyncKeyState and feeds the result to the ButtonState words. The query functions only read
 * that state, so their answers hold still until the next update. The queues form a linked list in
 * the thread data, which they co-own.
 */
#include "Win/Input/KeyboardMouse.h"

#include "Win/Os/Exception.h"
#include "user32/activation.h"
#include "user32/keys.h"
#include "user32/keystate.h"
#include "user32/window.h"

namespace Ostrel::Input {

namespace {

ThreadContextRecord& RequireRecord()
{
    ThreadContextRecord* record = ThreadContextRecord::Find();
    if (record == nullptr) {
        Throw("Input - the calling thread has no engine record");
    }
    return *record;
}

// Focus belongs to a thread's message queue in Win32, and GetFocus sees only the caller's own. The
// window may live on another thread, so its creating thread is asked instead.
bool HasFocus(HWND window)
{
    if (window == nullptr) {
        return false;
    }
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && info.hwndFocus == window;
}

// Keys and mouse buttons that went down in the events just swapped in. A key pressed and
// released again between two updates is up when polled; it still counts as held for this one
// update, so that a tap shorter than a frame is a press. A key that was already held reads as
// held anyway, so an event that arrives a frame after the poll saw its key never makes a second
// press; an auto-repeat is no new press at all.
struct WentDown {
    std::uint32_t keys[8] = {};
    std::uint32_t buttons = 0;  // as the mouse state: 1 left, 2 middle, 4 right
};

WentDown WentDownSinceLastUpdate(const ThreadData& data)
{
    WentDown down;
    for (const Queue_impl* queue = data.head; queue != nullptr; queue = queue->next) {
        // Read without the lock: pushes touch only the other buffer, and front changes only in
        // Flip, which the same update has already called.
        for (const Event& event : queue->buffers[queue->front]) {
            if (event.kind == kEventKey && event.action == 1 && event.flag == 0 && event.virtualKey < 256) {
                // Key 65 lands in word 2, bit 1.
                down.keys[event.virtualKey / 32] |= 1u << (event.virtualKey % 32);
            } else if (event.kind == kEventMouseButton && event.action != 0) {
                // Action 2, a double click, counts as well, so the second click of a fast pair is
                // still a press.
                down.buttons |= event.button & 7u;
            }
        }
    }
    return down;
}

// Returns the word that holds the key; callers pick the bit with key % 32. Null covers both a key
// above 255 and a thread without input state, which the queries report as not held.
ButtonState* KeyState(unsigned key)
{
    ThreadData* data = GetThreadData();
    return data != nullptr && key < 256 ? &data->keys[key / 32] : nullptr;
}

}  // namespace

Queue_impl::Queue_impl(std::shared_ptr<ThreadData> data) : owner(std::move(data)) {}

void Queue_impl::Push(const Event& event)
{
    // The lock keeps front from changing between choosing the back buffer and appending to it.
    CriticalSection::Lock guard(lock);
    buffers[front ^ 1].push_back(event);
}

void Queue_impl::Flip()
{
    CriticalSection::Lock guard(lock);
    // Last frame's events go first, so the buffer that becomes the back one starts out empty.
    buffers[front].clear();
    front ^= 1;
}

std::shared_ptr<Queue> Queue::Create()
{
    // Called for its effect: it makes the thread data if there is none, so that the pointer copied
    // into the queue below is not null.
    GetOrCreateThreadData();
    auto impl = std::make_unique<Queue_impl>(RequireRecord().inputThreadData);
    ThreadData& data = *impl->owner;
    impl->next = data.head;
    (data.head != nullptr ? data.head->previous : data.tail) = impl.get();
    data.head = impl.get();
    return std::shared_ptr<Queue>(new Queue(std::move(impl)));
}

Queue::Queue(std::unique_ptr<Queue_impl> impl) : m_impl(std::move(impl)) {}

// Unlinks the queue from its neighbours, or from head or tail at an end of the list. The list has
// no lock, so queues must be created and destroyed on the thread whose update walks it. The owner
// pointer keeps the list alive until this is done.
Queue::~Queue()
{
    ThreadData& data = *m_impl->owner;
    (m_impl->previous != nullptr ? m_impl->previous->next : data.head) = m_impl->next;
    (m_impl->next != nullptr ? m_impl->next->previous : data.tail) = m_impl->previous;
}

void Queue::PushKey(bool down, bool repeat, std::uint32_t modifiers, std::uint32_t virtualKey)
{
    m_impl->Push(Event{kEventKey, down ? 1u : 0u, repeat ? 1u : 0u, modifiers, virtualKey, 0, 0, 0.0f, 0.0f, 0});
}

void Queue::PushChar(std::uint32_t character)
{
    m_impl->Push(Event{kEventChar, 0, 0, 0, 0, character, 0, 0.0f, 0.0f, 0});
}

void Queue::PushMouseButton(std::uint32_t action, std::uint32_t flag, std::uint32_t modifiers, std::uint32_t button,
                            const Position& position)
{
    m_impl->Push(Event{kEventMouseButton, action, flag, modifiers, 0, 0, button, position.x, position.y, 0});
}

void Queue::PushMouseMove(std::uint32_t modifiers, const Position& position)
{
    m_impl->Push(Event{kEventMouseMove, 0, 0, modifiers, 0, 0, 0, position.x, position.y, 0});
}

void Queue::PushMouseWheel(std::uint32_t modifiers, std::int32_t steps)
{
    m_impl->Push(Event{kEventMouseWheel, 0, 0, modifiers, 0, 0, 0, 0.0f, 0.0f, steps});
}

void Queue::SetWindow(HWND window)
{
    m_impl->window.store(window);
}

const std::vector<Event>& Queue::FrontEvents() const
{
    return m_impl->buffers[m_impl->front];
}

ThreadData::ThreadData()
{
    frameCallback.Register(0, UpdateKeyboardMouse);
}

ThreadData& GetOrCreateThreadData()
{
    ThreadContextRecord& record = RequireRecord();
    if (!record.inputThreadData) {
        record.inputThreadData = std::make_shared<ThreadData>();
    }
    return *record.inputThreadData;
}

ThreadData* GetThreadData()
{
    ThreadContextRecord* record = ThreadContextRecord::Find();
    return record != nullptr ? record->inputThreadData.get() : nullptr;
}

void UpdateKeyboardMouse()
{
    ThreadContextRecord* record = ThreadContextRecord::Find();
    ThreadData* data = record != nullptr ? record->inputThreadData.get() : nullptr;
    if (data == nullptr) {
        return;
    }
    bool focused = false;
    for (Queue_impl* queue = data->head; queue != nullptr; queue = queue->next) {
        // Every queue is flipped, even once a focused window has been found or when nothing will
        // be polled, so old events never pile up.
        queue->Flip();
        focused = focused || HasFocus(queue->window.load());
    }
    const bool polling = focused && data->cursorReleased == 0;
    // Without focus, or while the cursor is released, both events and polling are ignored. The
    // words below are then updated with 0, so keys that were held come out as released instead of
    // sticking.
    const WentDown down = polling ? WentDownSinceLastUpdate(*data) : WentDown{};
    for (unsigned word = 0; word < 8; ++word) {
        std::uint32_t bits = down.keys[word];
        for (unsigned bit = 0; polling && bit < 32; ++bit) {
            // The top bit means the key is down now.
            if (GetAsyncKeyState(static_cast<int>(word * 32 + bit)) & 0x8000) {
                bits |= 1u << bit;
            }
        }
        data->keys[word].Update(bits);
    }
    std::uint32_t buttons = down.buttons;
    if (polling) {
        buttons |= (GetAsyncKeyState(VK_LBUTTON) & 0x8000) ? 1u : 0u;
        buttons |= (GetAsyncKeyState(VK_MBUTTON) & 0x8000) ? 2u : 0u;
        buttons |= (GetAsyncKeyState(VK_RBUTTON) & 0x8000) ? 4u : 0u;
    }
    data->mouse.Update(buttons);
    // The position is copied whether or not the keys were polled, and under the lock so that x and
    // y belong together.
    CriticalSection::Lock guard(record->mouseLock);
    data->mousePosition = Position{record->mouseX, record->mouseY};
    data->mouseInside = record->mouseInside;
}

bool KeyHeld(unsigned key)
{
    ButtonState* state = KeyState(key);
    return state != nullptr && (state->held >> (key % 32)) & 1;
}

bool KeyPressed(unsigned key)
{
    ButtonState* state = KeyState(key);
    return state != nullptr && (state->pressed >> (key % 32)) & 1;
}

bool KeyRepeat(unsigned key, std::uint32_t delay, std::uint32_t interval)
{
    ButtonState* state = KeyState(key);
    // Repeat caches its mask for the whole word, so asking about other keys of that word with the
    // same delay and interval needs no new count.
    return state != nullptr && (state->Repeat(delay, interval) >> (key % 32)) & 1;
}

std::uint32_t MousePressed()
{
    ThreadData* data = GetThreadData();
    return data != nullptr ? data->mouse.pressed : 0;
}

const Position& MousePosition()
{
    // Static, because a reference to it is returned.
    static const Position kOrigin = {0.0f, 0.0f};
    ThreadData* data = GetThreadData();
    return data != nullptr ? data->mousePosition : kOrigin;
}

// A count rather than a flag, so that several reasons can overlap. Calls must balance, since
// polling resumes only when the count is back at exactly 0.
void ChangeCursorCount(bool released)
{
    ThreadData* data = GetThreadData();
    if (data == nullptr) {
        return;
    }
    data->cursorReleased += released ? 1 : -1;
}

std::uint32_t CursorReleasedCount()
{
    ThreadData* data = GetThreadData();
    return data != nullptr ? data->cursorReleased : 0;
}

}  // namespace Ostrel::Input
