#pragma once
// Named steps in the start of a program's windows, where a test hook may act (raise a signal, for
// example), so that what happens at each step can be tested without timing.

namespace platform {

enum class StartStep {
    kVideoStarted,      // SDL video has started; no window is backed yet
    kWindowCreated,     // a top-level window has its SDL window, before its creation messages
    kSwapChainCreated,  // a swap chain has been made for a window
    kWindowShown,       // a top-level window is being shown, before its SDL window shows
};

// The hook is called on the thread that takes a step, each time it is taken; null: none.
void SetStartStepHook(void (*hook)(StartStep step));

void PassStartStep(StartStep step);

}  // namespace platform
