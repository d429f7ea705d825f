#pragma once
// Enemy models for tests, made with the kit: a triangle on a rig whose nodes hold one collision
// sphere of radius 0.5 of every kind, each at a spot of its own so that a test can touch one kind
// at a time, and the node "Dummy001"; its clips last exact numbers of frames at 60 a second.

#include <cstdint>
#include <string>
#include <vector>

#include "Win/Math/Matrix.h"
#include "support/data_folder.h"

namespace enemy_test {

using vec3 = Ostrel::Matrix<1, 3, float>;

struct clip_length {
    const char* name;
    std::uint32_t frames;
};

// The centre of the sphere of a shape kind (the mask bit, as enemy_shapes.h names them) from the
// enemy's origin, facing +z.
vec3 shape_spot(std::uint32_t kind);
// Where "Dummy001" is.
extern const vec3 dummy_spot;

void write_enemy_model(const testsupport::DataFolder& data, const std::string& file_name,
                       const std::vector<clip_length>& clips);

// The agent's ten clips and the robot's six, with the lengths the tests count on.
const std::vector<clip_length>& agent_clips();
const std::vector<clip_length>& robot_clips();
std::uint32_t frames_of(const std::vector<clip_length>& clips, const char* name);

}  // namespace enemy_test
