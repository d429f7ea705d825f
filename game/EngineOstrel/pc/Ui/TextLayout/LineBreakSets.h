#pragma once
// The fixed sets of code points that may not begin or end a line.

#include <cstdint>

namespace Ostrel {

bool MayBeginLine(std::uint32_t codePoint);
bool MayEndLine(std::uint32_t codePoint);

}  // namespace Ostrel
