#pragma once
// Registration of the engine's private window classes under generated names.

#include "user32/types.h"

namespace Ostrel::Win {

// Registers a class with the procedure, one pointer of window extra memory and nothing else,
// named by the format (one %08x) with the low 32 bits of the performance counter. A name in
// use is formatted again with a new counter value; any other failure throws
// "RegisterClassEx() failed - %s".
ATOM RegisterUniquelyNamedClass(const char* nameFormat, WNDPROC procedure);

}  // namespace Ostrel::Win
