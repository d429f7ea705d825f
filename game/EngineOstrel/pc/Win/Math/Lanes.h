#pragma once
// Four floats worked on at once (the compiler's vector extension): each operator acts lane by
// lane with the rounding of the same scalar operation, so a result is bit for bit the one a
// scalar loop gives.

#include <cstdint>

namespace Ostrel {

using Lanes = float __attribute__((vector_size(16)));
// Lane selectors for __builtin_shuffle: 0 to 3 pick from the first vector, 4 to 7 from the second.
using LaneIndices = std::int32_t __attribute__((vector_size(16)));

}  // namespace Ostrel
