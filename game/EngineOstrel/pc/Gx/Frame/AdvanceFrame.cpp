/*
 * Ends one frame of the calling thread and opens the next. AdvanceFrame drives the step:
 * FlushThread finishes the drawing, PresentThreadWindows shows it, the clock part fixes the
 * frame's end time, and BeginThreadFrame prepares the clients after messages have been pumped. The
 * thread's record carries the callbacks, timing and graphics context between these steps, and a
 * thread without a context still gets its callbacks, timing and messages. The frame rate functions
 * change settings that the next step reads.
 */
#include "Gx/Frame/AdvanceFrame.h"

#include "Gx/Context/ThreadContext.h"
#include "Gx/Frame/FrameClock.h"
#include "Gx/Frame/FrameRate.h"
#include "Gx/Frame/FrameWindow.h"
#include "Win/Os/Exception.h"
#include "Win/Thread/FrameCallback.h"
#include "Win/Thread/ThreadContextRecord.h"
#include "kernel32/thread.h"
#include "kernel32/time.h"
#include "testhooks/testhooks.h"
#include "user32/activation.h"
#include "user32/message.h"
#include "user32/window.h"

namespace Ostrel {

namespace {

// The next link is read before each call, so a function may unlink its own node.
void RunPhase(ThreadContextRecord& record, int phase)
{
    for (FrameCallback* node = record.frameCallbacks[phase].head; node != nullptr;) {
        FrameCallback* next = node->next;
        node->function();
        node = next;
    }
}

// The length is read again after each call, so a function added during the pass runs in it.
void RunFunctions(const std::vector<ThreadContextRecord::FrameFunction>& functions)
{
    for (std::size_t i = 0; i < functions.size(); ++i) {
        functions[i]();
    }
}

void YieldToOtherPrograms()
{
    const HWND foreground = GetForegroundWindow();
    // Gives up the rest of the time slice unless one of this thread's own windows is in the
    // foreground.
    if (foreground == nullptr || GetWindowThreadProcessId(foreground, nullptr) != GetCurrentThreadId()) {
        Sleep(0);
    }
}

// Under the test hooks a frame lasts exactly its target time (a 60th of a second without a
// target) and nothing waits for it: what the frames show must not depend on the machine's speed.
ULONGLONG FixedFrameEnd(const ThreadContextRecord& record, float targetRate)
{
    const double rate = targetRate != 0.0f ? double(targetRate) : 60.0;
    // Adding 0.5 rounds to the nearest tick: a counter of 10,000,000 ticks a second at 60 frames
    // gives 166,667 ticks a frame.
    return ULONGLONG(record.lastFrameCounter) + ULONGLONG(record.counterFrequencyDouble / rate + 0.5);
}

void PumpMessages()
{
    MSG message;
    // PeekMessageW does not wait, so the loop ends as soon as the queue is empty. The null window
    // takes in messages of every window of this thread.
    while (PeekMessageW(&message, nullptr, 0, 0xFFFF, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace

void Gx::FlushThread(ThreadContext& context)
{
    const auto windows = GetThreadWindows();
    const GlobalContext& global = *context.GetGlobalContext();
    for (FrameWindow* window : windows) {
        window->Bind();
        for (LastRenderCallback callback : global.GetLastRenderCallbacks()) {
            callback();
        }
    }
    // Separate passes fix the order: letterboxes are drawn after the last-render callbacks of all
    // windows, and mouse callbacks after all letterboxes.
    for (FrameWindow* window : windows) {
        window->DrawLetterbox();
    }
    for (FrameWindow* window : windows) {
        if (window->MouseInside() && window->HasMouseCallback()) {
            window->Bind();
            window->CallMouseCallback();
        }
    }
    context.Submit();
}

unsigned Gx::PresentThreadWindows(ThreadContext& context)
{
    const GlobalContext& global = *context.GetGlobalContext();
    for (unsigned client = 0; client < global.GetGpuClientCount(); ++client) {
        // Called without a null test, unlike the callbacks used during execution, so each client
        // must supply endFrame, and likewise beginFrame.
        global.GetGpuClient(client).endFrame(context.GetClientThreadData(client));
    }
    // Held until the function returns, so the flush and all presents happen under one lock.
    ImmediateContextLock immediate(context.GetGlobalContext());
    immediate->Flush();
    const auto windows = GetThreadWindows();
    const UINT interval = context.GetFrameRateSettings().ChooseSwapInterval();
    for (FrameWindow* window : windows) {
        // Only the first window gets the interval. If two windows each waited for a 60 Hz blank, a
        // frame could take two blanks and the rate fall to 30.
        window->Present(window == windows.front() ? interval : 0);
    }
    return windows.empty() ? 0 : interval;
}

bool Gx::BeginThreadFrame(ThreadContext& context)
{
    context.UpdateTargetFrameTime();
    const GlobalContext& global = *context.GetGlobalContext();
    for (unsigned client = 0; client < global.GetGpuClientCount(); ++client) {
        global.GetGpuClient(client).beginFrame(context.GetClientThreadData(client));
    }
    const auto windows = GetThreadWindows();
    if (!windows.empty()) {
        // The flush binds windows one after another, so the first one is bound again for the new
        // frame.
        windows.front()->Bind();
    }
    for (FrameWindow* window : windows) {
        if (window->MouseInside()) {
            return true;
        }
    }
    return false;
}

void Gx::UpdateRefreshRate(ThreadContext& context)
{
    const auto windows = GetThreadWindows();
    context.GetFrameRateSettings().refreshRate = windows.empty() ? 0.0f : windows.front()->RefreshRate();
    context.UpdateTargetFrameTime();
}

void Gx::SetTargetFrameRate(float rate)
{
    ThreadContext& context = ThreadContext::Require("Gx::SetTargetFrameRate()");
    // The pacing wait and the swap interval are only defined for a rate of 0 or more; a
    // negative one would make the wait endless.
    if (!(rate >= 0.0f)) {
        // The negated test also catches NaN, which compares false with everything. It throws
        // before the setting is touched.
        Throw("Gx::SetTargetFrameRate() - the rate must be 0 or more");
    }
    context.GetFrameRateSettings().targetFrameRate = rate;
    context.UpdateTargetFrameTime();
}

float Gx::GetFrameTime()
{
    ThreadContext& context = ThreadContext::Require("Gx::GetFrameTime()");
    const float target = context.GetFrameRateSettings().targetFrameTime;
    return target != 0.0f ? target : ThreadContextRecord::Current()->frameTimeFloat;
}

void AdvanceFrame()
{
    ThreadContextRecord* found = ThreadContextRecord::Find();
    if (found == nullptr) {
        return;
    }
    ThreadContextRecord& record = *found;
    FrameClock& clock = GetFrameClock();

    // The context is looked up afresh at each point of use, so a callback that changes it in
    // between is respected.
    if (Gx::ThreadContext* context = record.graphicsContext) {
        Gx::FlushThread(*context);
    }
    RunPhase(record, 1);
    RunFunctions(record.endFrameFunctions);
    YieldToOtherPrograms();

    const bool fixedSteps = platform::testhooks::Deterministic();
    float targetRate = 0.0f;
    bool blankPaced = false;
    if (Gx::ThreadContext* context = record.graphicsContext) {
        // A non-zero interval tells PaceFrame that presenting is already tied to the vertical
        // blank.
        blankPaced = Gx::PresentThreadWindows(*context) != 0;
        targetRate = context->GetFrameRateSettings().targetFrameRate;
    }
    ULONGLONG now;
    if (fixedSteps) {
        now = FixedFrameEnd(record, targetRate);
    } else {
        // Without a target rate, or without a graphics context, nothing is paced and the frame
        // ends at the current counter value.
        now = targetRate != 0.0f ? PaceFrame(record, targetRate, blankPaced, clock) : clock.Counter();
    }
    // With fixed steps the milliseconds come from the same computed counter value, so both
    // measures of time agree.
    MeasureFrame(record, now, fixedSteps ? record.CounterMilliseconds(LONGLONG(now)) : clock.TickCount());
    // Raised before the pump, so message handlers and begin-frame functions already see the new
    // frame's number.
    ++record.frameNumber;

    platform::testhooks::TakeInReplayedInput();
    // Messages are handled before the begin-frame functions, which therefore run with this frame's
    // input already delivered.
    PumpMessages();
    RunPhase(record, 0);
    RunFunctions(record.beginFrameFunctions);
    if (Gx::ThreadContext* context = record.graphicsContext) {
        record.mouseInside = Gx::BeginThreadFrame(*context) ? 1 : 0;
    }
    RunPhase(record, 2);
    RunFunctions(record.lateFrameFunctions);
}

}  // namespace Ostrel
