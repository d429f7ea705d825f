#pragma once
// Per-frame callbacks that objects own (Ostrel::Process), kept in the order of attachment by the
// space that one frame loop updates once per frame (Ostrel::ProcessSpace). Every attached
// process holds a reference to its space, so a space outlives its processes. Game thread only:
// the count is plain.

#include <cstdint>

#include "Ostrel/core/Counted.h"
#include "Ostrel/core/Reference.h"

namespace Ostrel {

struct Callback {
    void* user = nullptr;
    void (*function)(void* user) = nullptr;
};

class Process;
class ProcessSpace;

// Deletes the space with its last reference.
void ReleaseSpaceReference(ProcessSpace* space);

template <>
struct ReferenceCounting<ProcessSpace> {
    static void Add(ProcessSpace* space) { AddRefCounted(space); }
    static void Release(ProcessSpace* space) { ReleaseSpaceReference(space); }
};

class ProcessSpace : public PlainCounted {
public:
    // An empty space with the creator's reference.
    static Reference<ProcessSpace> Create();

    // Runs every process's function in attachment order (a null function is skipped), then
    // counts the frame. A callback may detach, move or destroy processes of this space, its own
    // included: the walk goes on with the process that followed the last one it ran. A process
    // attached during the walk runs in it when it lands after the running one; no process runs
    // twice in one walk.
    void Update();

    std::uint32_t ProcessCount() const { return m_count; }
    std::uint32_t FrameCount() const { return m_frames; }
    std::uint32_t ReferenceCount() const { return referenceCount; }
    const Process* First() const { return m_first; }

    ProcessSpace(const ProcessSpace&) = delete;
    ProcessSpace& operator=(const ProcessSpace&) = delete;

private:
    friend class Process;
    ProcessSpace() = default;

    void Append(Process& process);
    void Unlink(Process& process);

    Process* m_first = nullptr;
    Process* m_last = nullptr;
    std::uint32_t m_count = 0;
    std::uint32_t m_frames = 0;
    // During Update: the process being run, and where the walk resumes when that one leaves.
    bool m_walking = false;
    Process* m_running = nullptr;
    Process* m_resume = nullptr;
};

class Process {
public:
    // Detached and idle.
    Process() = default;
    // Attached to the space (detached for a null one) with the callback.
    Process(const Reference<ProcessSpace>& space, Callback callback);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Keeps the process's place and space.
    void SetCallback(Callback callback) { m_callback = callback; }
    // Moves the process to the end of another space (null detaches). The space it is in already
    // keeps it where it is.
    void SetSpace(const Reference<ProcessSpace>& space);
    void Attach(const Reference<ProcessSpace>& space, Callback callback);

    ProcessSpace* Space() const { return m_space.Get(); }
    const Process* Next() const { return m_next; }
    const Callback& GetCallback() const { return m_callback; }

private:
    friend class ProcessSpace;

    Reference<ProcessSpace> m_space;
    Process* m_next = nullptr;
    Process* m_prev = nullptr;
    Callback m_callback;
    std::uint64_t m_walk = 0;  // the last walk of a space that reached it
};

}  // namespace Ostrel
