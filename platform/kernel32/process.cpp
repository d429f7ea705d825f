#include "kernel32/process.h"

#include <cstdio>
#include <unistd.h>

void ExitProcess(UINT exitCode)
{
    // Whatever reached stdio is kept; nothing else of the process is unwound.
    std::fflush(nullptr);
    _exit(static_cast<int>(exitCode));
}
