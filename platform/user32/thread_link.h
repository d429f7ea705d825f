#pragma once
// How the window manager knows threads: by the ids and handles of the kernel32 family.

#include "wintypes/wintypes.h"

namespace platform::user32 {

DWORD CurrentThreadId();

// The id of a thread by its handle; 0 when the handle is not a thread's or the thread has ended.
DWORD LiveThreadId(HANDLE thread);

}  // namespace platform::user32
