#pragma once
// Rigged models made of shapes each skinned whole to one bone, with clips posed by a function of
// their progress: what the kit's props and carryable things are built from.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/AnimationWriter.h"
#include "model/MeshWriter.h"
#include "model/RigWriter.h"
#include "models/DemoShapes.h"

// A shape skinned whole to one bone of the rig.
struct Part {
    std::uint16_t bone;
    tools::MeshInput shape;
};

// A clip of frames at 30 a second whose tracks the function fills, t from 0 to 1, and the events
// it raises on the root.
struct ClipEvent {
    float seconds;
    const char* name;
};
struct Clip {
    const char* name;
    std::uint32_t frames;
    std::function<std::vector<tools::AnimationTrack>(const tools::RigInput&, float t)> pose;
    std::vector<ClipEvent> events = {};
};

tools::RigInput RootRig();
// A collision sphere of the radius at the point, a node under the root.
void AddSphere(tools::RigInput& rig, const char* name, const DemoPoint& at, float radius);
// Writes "<name>.model" into the folder: one model of the parts on the rig, and the clips.
void WriteRigged(const std::string& folder, const std::string& name, const tools::RigInput& rig,
                 const std::vector<Part>& parts, const std::vector<Clip>& clips);
// The bone as built, moved by the offset, turned and scaled.
tools::AnimationTrack Posed(const tools::RigInput& rig, const char* bone, const DemoPoint& offset = {0, 0, 0},
                            const std::array<float, 4>& rotation = {0, 0, 0, 1}, float scale = 1.0f);
// Two frames of the rig at rest.
Clip Still(const char* name);
