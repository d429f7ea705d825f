#pragma once
// A thread that owns native windows and runs window work for other threads. Run hands it a job
// and returns once the job has run there; an exception in the job comes back as an
// Ostrel::Exception carrying its text, and the thread goes on with the next job. Windows made
// inside a job belong to the host thread, so their messages are served there.

#include <functional>
#include <memory>

#include "user32/types.h"

namespace Ostrel {

class HwndHostThread {
public:
    // Running and ready for jobs. Throws "HwndHostThread - could not create message window"
    // when the thread cannot make its message window, and the thread and semaphore errors.
    static std::shared_ptr<HwndHostThread> Create();

    // Ends the thread; never throws. The last reference must not be dropped on the host thread.
    virtual ~HwndHostThread() = default;

    // A job must not wait for the thread that submitted it. Throws "PostMessage() failed - %s"
    // or "QueueUserAPC() failed - %s" when the thread cannot be woken.
    void Run(const std::function<void()>& job);

    // The atom of the class shared by the host threads' message windows while one lives, else 0.
    static ATOM MessageWindowClassAtom();

protected:
    HwndHostThread() = default;
};

}  // namespace Ostrel
