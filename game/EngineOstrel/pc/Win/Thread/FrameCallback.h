#pragma once
// Per-thread hooks into the frame step. A node runs once per frame in its phase: 0 after the
// message pump, 1 after the render flush, 2 after the graphics begin-frame step; nodes of a
// phase run in registration order. The plain function lists run by index: begin-of-frame
// functions after the phase-0 nodes, end-of-frame functions after the phase-1 nodes, late
// functions last.

#include <cstdint>

namespace Ostrel {

struct ThreadContextRecord;

struct FrameCallback {
    using Function = void (*)();

    FrameCallback() = default;
    ~FrameCallback() { Unlink(); }
    FrameCallback(const FrameCallback&) = delete;
    FrameCallback& operator=(const FrameCallback&) = delete;

    // Unlinks the node if it is linked, then links it at the tail of the calling thread's list
    // of that phase; any phase other than 0, 1 or 2 leaves it unlinked. Throws when the calling
    // thread has no engine record.
    void Register(int phase, Function function);
    // Removes the node from its owner's list: on the owner's thread, or while that thread is
    // not in AdvanceFrame. Unlinking an unlinked node changes nothing.
    void Unlink();

    ThreadContextRecord* owner = nullptr;
    FrameCallback* next = nullptr;
    FrameCallback* previous = nullptr;
    Function function = nullptr;
    int phase = -1;
};

// The calling thread's frame number; 0 without an engine record.
std::uint32_t GetFrameNumber();

// The calling thread's function lists; each throws when the thread has no engine record.
// Duplicates are allowed; Remove takes out the first occurrence and ignores absent functions.
void AddBeginFrameFunction(FrameCallback::Function function);
void RemoveBeginFrameFunction(FrameCallback::Function function);
void AddLateFrameFunction(FrameCallback::Function function);

}  // namespace Ostrel
