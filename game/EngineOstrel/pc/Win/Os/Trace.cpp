#include "Win/Os/Trace.h"

namespace Ostrel {

void Trace(const char*, ...) {}

}  // namespace Ostrel
