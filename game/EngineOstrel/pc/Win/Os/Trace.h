#pragma once
// Developer trace lines (printf-style, the engine's formatter). This build discards them.

namespace Ostrel {

void Trace(const char* format, ...);

}  // namespace Ostrel
