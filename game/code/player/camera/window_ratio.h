#pragma once

namespace tal {

constexpr float wide_ratio = 16.0f / 9.0f;

// The current window's width over its height; 16:9 while there is no window or it has no area
// (minimised), so that projections made from it stay invertible.
float window_ratio();

}  // namespace tal
