#pragma once
// Per-thread message queues. A thread's queue comes into being with its first use of this
// family; a message sent to a window of another thread runs on that thread, and the sender
// serves messages sent to itself while it waits.

#include "user32/types.h"

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage);
BOOL GetMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageW(const MSG* message);

// Queues a procedure for the thread; it runs the next time that thread waits alertably.
DWORD QueueUserAPC(PAPCFUNC procedure, HANDLE thread, ULONG_PTR data);

// Waits for input (posted or sent messages) or, with MWMO_ALERTABLE, for queued procedures,
// which it runs before returning WAIT_IO_COMPLETION. Returns count (WAIT_OBJECT_0 + count)
// when messages are waiting. Only count 0 is served: no caller waits for handles here.
DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask, DWORD flags);
