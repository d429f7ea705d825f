#pragma once
// Four floats worked on at once (the compiler's vector extension): each operator acts lane by
// lane with the rounding of the same scalar operation, so a result is bit for bit the one a
// scalar loop gives.

#include <cstdint>

namespace Ostrel {

using Lanes = float __attribute__((vector_size(16)));
// Four 32-bit integers at once; what a comparison of Lanes gives, lane by lane (all bits set
// where it holds). __builtin_shufflevector(a, b, i, j, k, l) picks lanes of a by 0 to 3 and of b
// by 4 to 7.
using IntLanes = std::int32_t __attribute__((vector_size(16)));

}  // namespace Ostrel
