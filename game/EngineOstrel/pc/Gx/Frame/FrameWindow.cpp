/*
 * Keeps a separate list of non-owning window pointers for each thread, so no lock is needed.
 */
#include "Gx/Frame/FrameWindow.h"

#include <algorithm>
#include <vector>

namespace Ostrel::Gx {

namespace {

thread_local std::vector<FrameWindow*> t_windows;

}  // namespace

void AttachWindow(FrameWindow& window)
{
    if (std::find(t_windows.begin(), t_windows.end(), &window) == t_windows.end()) {
        t_windows.push_back(&window);
    }
}

void DetachWindow(FrameWindow& window)
{
    std::erase(t_windows, &window);
}

// The span views the live list, so attaching or detaching can invalidate it.
std::span<FrameWindow* const> GetThreadWindows()
{
    return t_windows;
}

}  // namespace Ostrel::Gx
