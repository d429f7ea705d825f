#pragma once
// What the HUD animates from frame to frame: the objective arrow turning toward its target and
// the boss meter sliding in and out.

#include "Win/Math/Matrix.h"

namespace tal {

// The most the arrow turns in a frame; closer than arrow_snap it lands on the target.
constexpr float arrow_turn_step = 0.03f;
constexpr float arrow_snap = 0.031f;
// Frames a full slide of the boss meter takes, either way.
constexpr int boss_meter_slide_frames = 100;

// The arrow's yaw (0 to 2 pi) for direction d, the vector from the objective to the avatar: the
// target is atan2(d.x, d.z) + pi, approached along the shorter side.
float turn_arrow(float yaw, const Ostrel::Matrix<1, 3, float>& direction);
// Without a next objective the direction is not finite; no arrow shows then.
bool arrow_shown(const Ostrel::Matrix<1, 3, float>& direction);
// One frame of the slide, counted in frames from 0 (hidden) to boss_meter_slide_frames (in place).
int slide_boss_meter(int frames, bool shown);

}  // namespace tal
