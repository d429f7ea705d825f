#pragma once
// Which window is in front and which has the keyboard focus, as the SDL windows report it.

#include "user32/types.h"

HWND GetForegroundWindow();
// Thread 0 is the thread of the foreground window. Fails for a thread without a queue.
BOOL GetGUIThreadInfo(DWORD threadId, GUITHREADINFO* info);
