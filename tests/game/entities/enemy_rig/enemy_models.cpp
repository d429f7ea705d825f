/*
 * Builds small enemy models in memory and writes them into a test's data folder. One table of
 * spheres feeds both the rig's bones and shape_spot, so a test that asks for a spot gets the one
 * the model was given. The clip tables serve both sides in the same way: write_enemy_model takes
 * their lengths and frames_of looks them up.
 */
#include "game/entities/enemy_rig/enemy_models.h"

#include <cstring>
#include <stdexcept>

#include "model/AnimationWriter.h"
#include "model/MaterialWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
#include "model/RigWriter.h"

namespace enemy_test {

namespace {

struct sphere_node {
    std::uint32_t kind;
    const char* name;
    vec3 spot;
};

// Neighbouring centres are 2 apart and the radius is 0.5, which leaves a gap of 1 between spheres;
// a new entry has to keep clear of the others.
const sphere_node spheres[] = {
    {0x4, "ColSphere1_Reaction", {0, 0.5f, 0}},      {0x8, "ColSphere1_Touch", {-2, 0.5f, 0}},
    {0x10, "ColSphere1_Action", {-4, 0.5f, 0}},      {0x20, "ColSphere1_Hit", {2, 0.5f, 0}},
    {0x40, "ColSphere1_Shield", {4, 0.5f, 0}},       {0x80, "ColSphere1_AltAction", {-6, 0.5f, 0}},
    {0x100, "ColSphere1_AltReaction", {6, 0.5f, 0}}, {0x200, "ColSphere1_World", {0, 0.5f, 2}},
};

constexpr float sphere_radius = 0.5f;

tools::AnimationInput still_clip(std::uint32_t frames)
{
    tools::AnimationInput clip;
    // A clip of n frames has n + 1 keys, the last closing the final interval: Idle with 60 gets
    // 61, and the 60 steps between them last one second.
    clip.frameCount = frames + 1;
    clip.framesPerSecond = 60;
    clip.tracks = {{"Root"}};
    return clip;
}

}  // namespace

const vec3 dummy_spot = {0, 1.0f, 1.0f};

vec3 shape_spot(std::uint32_t kind)
{
    for (const sphere_node& sphere : spheres)
        if (sphere.kind == kind)
            return sphere.spot;
    throw std::invalid_argument("no sphere of that kind");
}

void write_enemy_model(const testsupport::DataFolder& data, const std::string& file_name,
                       const std::vector<clip_length>& clips)
{
    tools::RigInput rig;
    // The number after a name is the parent's index, so Root must stay first for the 0 of the
    // other bones to mean it.
    rig.bones = {{"Root", tools::RigBone::kRoot, {0, 0, 0}},
                 {"Dummy001", 0, {dummy_spot.x, dummy_spot.y, dummy_spot.z}}};
    for (const sphere_node& sphere : spheres) {
        tools::RigBone node{sphere.name, 0, {sphere.spot.x, sphere.spot.y, sphere.spot.z}};
        // The sphere's radius is carried by the scale of its node.
        node.scale = {sphere_radius, sphere_radius, sphere_radius};
        rig.bones.push_back(node);
    }
    tools::ResourceWriter writer;
    const std::int32_t skeleton = std::int32_t(writer.AddRig("Enemy", tools::WriteRig(rig)));
    tools::MeshInput triangle;
    triangle.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    triangle.indices = {0, 1, 2};
    writer.AddMaterial(tools::WriteMaterial(tools::MaterialInput{}));
    writer.AddModel("Enemy", skeleton, writer.AddMesh(tools::WriteMesh(triangle).record), {0});
    for (const clip_length& clip : clips)
        writer.AddAnimation(clip.name, tools::WriteAnimation(still_clip(clip.frames)));
    data.Write(file_name, writer.Write());
}

const std::vector<clip_length>& agent_clips()
{
    // Built on the first call and kept, so the returned reference stays good between tests.
    static const std::vector<clip_length> clips = {
        {"Idle", 60},    {"Walk", 30}, {"GetHit", 30},    {"Recover", 45},   {"Dizzy", 30},
        {"HitWall", 15}, {"Hug", 30},  {"Hug_Intro", 90}, {"Hug_Outro", 45}, {"Alert", 30},
    };
    return clips;
}

const std::vector<clip_length>& robot_clips()
{
    static const std::vector<clip_length> clips = {
        {"Idle", 60}, {"Move", 30}, {"Fire_Intro", 15}, {"Fire", 30}, {"Fire_Outro", 15}, {"GetHit", 45},
    };
    return clips;
}

std::uint32_t frames_of(const std::vector<clip_length>& clips, const char* name)
{
    for (const clip_length& clip : clips)
        if (std::strcmp(clip.name, name) == 0)
            return clip.frames;
    // A mistyped name fails the test here instead of giving a length of 0.
    throw std::invalid_argument("no clip of that name");
}

}  // namespace enemy_test
