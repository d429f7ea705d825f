#pragma once
// How far a sentry robot turns toward the avatar in one frame of tracking.

namespace tal {

constexpr float most_robot_turn = 3.14159265f / 120.0f;

// The facing after one turn toward the horizontal offset (dx, dz) to the avatar: the error to its
// heading is wrapped into (-pi, pi] once and the turn capped at pi/120 either way. The result keeps
// the sign of fmod, so a robot that turned below 0 keeps counting down, and an error still beyond
// pi after one wrap turns it the long way.
float turned_facing(float facing, float dx, float dz);

}  // namespace tal
