#pragma once

#include "wintypes/wintypes.h"

// Ends the process at once with the exit code: no static destructors, no atexit handlers,
// no stream flushing beyond what was already written.
[[noreturn]] void ExitProcess(UINT exitCode);
