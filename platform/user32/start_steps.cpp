/*
 * Keeps one hook in an atomic, so that a thread may set it while others pass steps.
 */
#include "user32/start_steps.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<void (*)(StartStep)> g_hook{nullptr};

}  // namespace

void SetStartStepHook(void (*hook)(StartStep step))
{
    g_hook = hook;
}

void PassStartStep(StartStep step)
{
    if (auto* hook = g_hook.load())
        hook(step);
}

}  // namespace platform
