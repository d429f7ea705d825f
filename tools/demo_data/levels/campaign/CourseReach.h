#pragma once
// Whether the avatar can make its way along a course: onto each walkable piece of the path from
// one before it, by walking across, dropping down or one jump, with the avatar's own jump and walk speeds
// and the level's gravity, and a margin for a player who is not exact.

#include <string>
#include <vector>

#include "models/DemoShapes.h"

// The walkable top of a piece of the path: a rectangle in x and z at the height where it is
// entered and the height where it is left (the same for a flat top; a ramp rises between them).
struct CourseFooting {
    float x0, x1, z0, z1;
    float entry, exit;
};

// The highest step up a jump from standing reaches, and how far across it carries at that rise.
float HighestJump();
float JumpReach(float rise);

// Whether one jump, a walk across or a drop takes the avatar from one piece onto the other.
bool Reaches(const CourseFooting& from, const CourseFooting& to);
// Empty when every piece of the path is within reach of a piece before it, so that the avatar
// can go from the first to the last; otherwise a line for each piece out of reach, numbered from 0.
std::string UnreachableSteps(const std::vector<CourseFooting>& path);
