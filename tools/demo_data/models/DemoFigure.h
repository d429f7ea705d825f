#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/AnimationWriter.h"
#include "model/MeshWriter.h"
#include "model/RigWriter.h"

// Writes "figure.model", a small jointed figure skinned to five bones of its rig, with a
// textured body ("demo.texture") and a coloured head and arms, both under the light map
// "figure_light.texture" it writes too, and the clip "Wave" with the events "WaveUp" and
// "WaveDown", into the folder, with the nodes and clips of DemoFigureMoves.h. Throws when it
// cannot be written.
void WriteDemoFigure(const std::string& folder);

// The rotation quaternion of angle radians about an axis (0 x, 1 y, 2 z).
std::array<float, 4> TurnAbout(int axis, float angle);
// A track of the bone that keeps the bone's position and has no rotation yet.
tools::AnimationTrack TrackOf(const tools::RigInput& rig, const std::string& bone);
// The rest position of a bone in world space (the rig's bones carry no bind rotation).
std::array<float, 3> WorldPosition(const tools::RigInput& rig, std::size_t bone);
// A mesh bone for every rig bone, in rig order, bound at its rest position.
std::vector<tools::MeshBone> RestBones(const tools::RigInput& rig);
// A box from low to high (world space), skinned whole to one bone, in one fragment group; its
// second texture coordinates place it by height on the figure's light map.
void AddBox(tools::MeshInput& mesh, std::array<float, 3> low, std::array<float, 3> high, std::uint16_t bone,
            std::uint32_t group);
