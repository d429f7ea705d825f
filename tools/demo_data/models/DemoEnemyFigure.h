#pragma once

#include <cstdint>
#include <vector>

#include "models/DemoShapes.h"

// The enemies' models: a figure of blocks skinned whole to its bone "Root", the collision spheres
// its enemy carries as nodes, and clips that bob and sway it.
struct DemoEnemyBlock {
    DemoPoint low, high;
    DemoColour colour;
};

struct DemoEnemySphere {
    const char* name;
    DemoPoint at;
    float radius;
};

struct DemoEnemyClip {
    const char* name;
    std::uint32_t frames;
    float bob;   // up and down, in units
    float sway;  // about the vertical, in radians
};

// The model's resource, ready to save.
std::vector<std::uint8_t> DemoEnemy(const char* name, const std::vector<DemoEnemyBlock>& blocks,
                                    const std::vector<DemoEnemySphere>& spheres,
                                    const std::vector<DemoEnemyClip>& clips);
