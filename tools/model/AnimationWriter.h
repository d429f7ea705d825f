#pragma once
// Writes animation records for resource blocks: the 40-byte record, the 16-byte track entries
// with their name ids and channel flags, the samples of every track (a channel of one value is
// stored once, a channel of one value per frame in full), and the 12-byte event entries sorted
// by time. Track and event names go to the resource's string pool. Input the format cannot
// hold or the engine would refuse (a channel of neither one value nor one per frame, a rate
// that is not positive, an event on no track or outside [0, duration)) throws
// std::invalid_argument.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/ResourceWriter.h"

namespace tools {

struct AnimationTrack {
    std::string name;  // the rig bone it drives
    // Each one value, or one value per frame.
    std::vector<std::array<float, 3>> positions = {{0, 0, 0}};
    std::vector<std::array<float, 4>> rotations = {{0, 0, 0, 1}};  // x, y, z, w
    std::vector<std::array<float, 3>> scales = {{1, 1, 1}};
    std::vector<std::array<float, 4>> scaleOrientations = {{0, 0, 0, 1}};
};

struct AnimationEventInput {
    float time;  // seconds
    std::uint16_t track;
    std::string name;
};

struct AnimationInput {
    std::uint32_t frameCount = 1;
    float framesPerSecond = 30;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEventInput> events;
};

// (frames - 1) / rate; 0 for fewer than two frames.
float AnimationDuration(const AnimationInput& input);

PooledRecord WriteAnimation(const AnimationInput& input);

}  // namespace tools
