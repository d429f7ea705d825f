#pragma once
// The pull on every body of a level, in units per second squared, straight down; the content kit
// plans its courses' jumps with it.

namespace tal {

inline constexpr float body_gravity_pull = 30.0f;

}  // namespace tal
