/*
 * Keeps, for each thread, the window that holds the mouse and the buttons that hold it there. The
 * state changes under the manager's lock; the window that lost the mouse is carried out of it and
 * told by PostCaptureLoss afterwards.
 */
#include "user32/capture.h"

#include "user32/message.h"

namespace platform::user32 {

void NoteCaptureButton(HWND window, WPARAM button, bool down)
{
    HWND loser = nullptr;
    {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        auto found = FindWindowLocked(window);
        if (!found)
            return;
        ThreadState& owner = *found->owner;
        if (!down) {
            if (owner.capture == window) {
                // With left and right down, releasing left leaves right in the mask, so the
                // capture lasts until that goes up too.
                owner.captureButtons &= ~button;
                if (owner.captureButtons == 0)
                    owner.capture = nullptr;
            }
            return;
        }
        if (owner.capture != window) {
            loser = owner.capture;
            owner.capture = window;
            owner.captureButtons = 0;
        }
        owner.captureButtons |= button;
    }
    if (loser != nullptr)
        PostCaptureLoss(loser, window);
}

HWND EndCaptureLocked(ThreadState& owner)
{
    const HWND loser = owner.capture;
    owner.capture = nullptr;
    owner.captureButtons = 0;
    return loser;
}

void PostCaptureLoss(HWND loser, HWND taker)
{
    PostMessageW(loser, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(taker));
}

}  // namespace platform::user32
