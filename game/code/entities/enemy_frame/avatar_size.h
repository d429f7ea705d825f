#pragma once
// How big the avatar is, as enemies read it: the squared length of the first row of its
// transform's basis, 1.0 at normal size and 0.25 while the shrink machine has it at half size.

#include "world/entity/target.h"

namespace tal {

inline float avatar_size_squared(const target& avatar)
{
    const Ostrel::Xfm<3, float> transform = avatar.transform();
    const float* row = transform.basis.m[0];
    return row[0] * row[0] + row[1] * row[1] + row[2] * row[2];
}

}  // namespace tal
