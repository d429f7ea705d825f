#pragma once

#include <optional>

#include "wintypes/wintypes.h"

// Ends the process at once with the exit code: no static destructors, no atexit handlers,
// no stream flushing beyond what was already written.
[[noreturn]] void ExitProcess(UINT exitCode);

namespace platform {

// The status of the program's own exit once it has called exit(): what happens to it from then on
// (its windows torn down, its display gone meanwhile) is part of that exit. Empty before, and for
// a return from main, which the C library turns into exit() out of the program's sight.
std::optional<int> ExitInProgress();

}  // namespace platform
