// Every program that links the test hooks starts them before main, so a bad hook value stops even
// a program that never opens a window, and the hooks see every present from the first. The
// library's link options name this symbol, so that the linker keeps this file in every program.

#include "testhooks/testhooks.h"

extern "C" const bool platform_testhooks_started;
const bool platform_testhooks_started = (platform::testhooks::StartFromEnvironment(), true);
