#pragma once
// The per-thread engine record, kept in one process-wide TLS slot: made by a thread's first
// Acquire, counted per thread, destroyed by the thread's last Release. It is where the
// per-thread state of several components meets; each member belongs to the component named
// beside it, which fills it in. Only the mouse position (under mouseLock) and the window lists
// are touched from other threads.

#include <cstdint>
#include <memory>
#include <vector>

#include "Win/Thread/CriticalSection.h"
#include "wintypes/wintypes.h"

namespace Ostrel {

class DataStack;
struct FrameCallback;
namespace Input {
class ThreadData;
class XInputThreadData;
}  // namespace Input
namespace Gx {
class ThreadContext;
class Window_impl;
}  // namespace Gx

struct ThreadContextRecord {
    ThreadContextRecord();

    // Scratch stack (Win/Thread/DataStack.h): made with the first live push.
    DataStack* dataStack = nullptr;
    std::uint32_t dataStackPushes = 0;

    // Frame step: callback lists per phase 0, 1 and 2, plain function lists, timing.
    struct FrameCallbackList {
        FrameCallback* head = nullptr;
        FrameCallback* tail = nullptr;
    };
    using FrameFunction = void (*)();
    std::uint32_t frameNumber = 0;
    FrameCallbackList frameCallbacks[3];
    std::vector<FrameFunction> beginFrameFunctions;
    std::vector<FrameFunction> endFrameFunctions;
    std::vector<FrameFunction> lateFrameFunctions;
    LONGLONG counterFrequency;
    double counterFrequencyDouble;
    LONGLONG lastFrameCounter;
    LONGLONG carriedLateness = 0;
    double frameRate = 0.0;
    double frameTime = 0.0;
    float frameRateFloat = 0.0f;
    float frameTimeFloat = 0.0f;
    DWORD rateAverageStartTick;
    float rateSum = 0.0f;
    std::uint32_t ratesSummed = 0;
    float averageFrameRate = 0.0f;
    // A performance-counter value in milliseconds, as the tick count reads them.
    DWORD CounterMilliseconds(LONGLONG counter) const
    {
        return static_cast<DWORD>(counter / (counterFrequency >= 1000 ? counterFrequency / 1000 : 1));
    }

    // Input slot.
    std::shared_ptr<Input::ThreadData> inputThreadData;
    std::shared_ptr<Input::XInputThreadData> xinputThreadData;
    std::weak_ptr<Input::ThreadData> inputThreadDataWeak;

    // The latest mouse position in the thread's game window, written by its window procedure
    // (possibly on a window-host thread) under mouseLock.
    CriticalSection mouseLock;
    float mouseX = 0.0f;
    float mouseY = 0.0f;
    std::uint8_t mouseInside = 1;

    // Graphics thread context.
    std::weak_ptr<Gx::ThreadContext> graphicsContextWeak;
    Gx::ThreadContext* graphicsContext = nullptr;

    // Game windows created by this thread, and those of them hosted on a window-host thread.
    struct WindowList {
        Gx::Window_impl* head = nullptr;
        Gx::Window_impl* tail = nullptr;
    };
    WindowList windows;
    WindowList hostedWindows;

    // Per-thread state of the engine modules with rendering state, set by their per-thread
    // initialisation and cleared by their shutdown.
    void* renderTargetState = nullptr;
    void* basicDrawState = nullptr;
    void* developerTextState = nullptr;
    void* transitionState = nullptr;
    void* lightingState = nullptr;

    // The calling thread's record with one more reference, made on first use. Throws
    // "TlsAlloc() failed" when the slot cannot be made.
    static ThreadContextRecord* Acquire();
    // Drops one reference of the calling thread; the last destroys its record, and the last
    // of all threads frees the TLS slot. Must run on the thread that acquired.
    static void Release();
    // The calling thread's record without making one or taking a reference; null when none.
    static ThreadContextRecord* Find();
    // The calling thread's record without making one or taking a reference, and without the
    // holder's lock; null when the thread holds no reference. Code that runs while its thread
    // holds a reference reaches its record this way.
    static ThreadContextRecord* Current() { return s_current; }

private:
    // The calling thread's record as the thread itself knows it, so that the thread reaches its
    // record without the holder's lock whatever other threads do with the TLS index meanwhile.
    static constinit thread_local ThreadContextRecord* s_current;
};

// One reference to the calling thread's record, kept by a long-lived owner on that thread.
class ThreadContextRecordRef {
public:
    ThreadContextRecordRef() : m_record(ThreadContextRecord::Acquire()) {}
    ~ThreadContextRecordRef() { ThreadContextRecord::Release(); }
    ThreadContextRecordRef(const ThreadContextRecordRef&) = delete;
    ThreadContextRecordRef& operator=(const ThreadContextRecordRef&) = delete;

    ThreadContextRecord* Get() const { return m_record; }
    ThreadContextRecord* operator->() const { return m_record; }

private:
    ThreadContextRecord* m_record;
};

}  // namespace Ostrel
