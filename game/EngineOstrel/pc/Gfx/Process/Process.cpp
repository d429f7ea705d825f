#include "Gfx/Process/Process.h"

#include <atomic>

#include "Win/Os/Memory.h"

namespace Ostrel {

void ReleaseSpaceReference(ProcessSpace* space)
{
    if (--space->referenceCount == 0)
        delete space;
}

Reference<ProcessSpace> ProcessSpace::Create()
{
    return Reference<ProcessSpace>::Adopt(OSTREL_NEW ProcessSpace);
}

void ProcessSpace::Update()
{
    // A callback may drop the last reference to the space by detaching the last process.
    const Reference<ProcessSpace> keep(Reference<ProcessSpace>::Adopt(AddRefCounted(this)));
    // Each walk has its own number, so that a process that leaves and joins again (landing
    // after the running one) is not run twice, nor forever when it does so every time it runs.
    static std::atomic<std::uint64_t> s_walks{0};
    const std::uint64_t walk = ++s_walks;
    m_walking = true;
    for (Process* process = m_first; process != nullptr;) {
        m_running = process;
        if (process->m_walk != walk) {
            process->m_walk = walk;
            if (process->m_callback.function != nullptr)
                process->m_callback.function(process->m_callback.user);
        }
        process = m_running == process ? process->m_next : m_resume;
    }
    m_running = m_resume = nullptr;
    m_walking = false;
    ++m_frames;
}

void ProcessSpace::Append(Process& process)
{
    process.m_prev = m_last;
    process.m_next = nullptr;
    if (m_last != nullptr)
        m_last->m_next = &process;
    else
        m_first = &process;
    m_last = &process;
    ++m_count;
    // The running process left as the last one: the newcomer is where the walk goes on.
    if (m_walking && m_running == nullptr && m_resume == nullptr)
        m_resume = &process;
}

void ProcessSpace::Unlink(Process& process)
{
    if (&process == m_running) {
        m_running = nullptr;
        m_resume = process.m_next;
    } else if (&process == m_resume) {
        m_resume = process.m_next;
    }
    (process.m_prev != nullptr ? process.m_prev->m_next : m_first) = process.m_next;
    (process.m_next != nullptr ? process.m_next->m_prev : m_last) = process.m_prev;
    process.m_next = process.m_prev = nullptr;
    --m_count;
}

Process::Process(const Reference<ProcessSpace>& space, Callback callback) : m_callback(callback)
{
    SetSpace(space);
}

Process::~Process()
{
    SetSpace(nullptr);
}

void Process::SetSpace(const Reference<ProcessSpace>& space)
{
    if (m_space && m_space == space)
        return;
    if (m_space)
        m_space->Unlink(*this);
    m_space = space;
    if (m_space)
        m_space->Append(*this);
}

void Process::Attach(const Reference<ProcessSpace>& space, Callback callback)
{
    SetSpace(space);
    SetCallback(callback);
}

}  // namespace Ostrel
