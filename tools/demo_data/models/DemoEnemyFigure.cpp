/*
 * Turns tables of blocks, spheres and clips into the bytes of one model resource. Figure merges
 * the blocks into a single mesh, Motion makes each clip a movement of the root bone, and DemoEnemy
 * joins them with a rig. All three spell the bone "Root", and the name must stay the same in each
 * for mesh and tracks to match the rig.
 */
#include "models/DemoEnemyFigure.h"

#include <cmath>

#include "Win/Hash/Hash.h"
#include "model/AnimationWriter.h"
#include "model/ResourceWriter.h"
#include "model/RigWriter.h"
#include "models/DemoModel.h"

namespace {

tools::MeshInput Figure(const std::vector<DemoEnemyBlock>& blocks)
{
    tools::MeshInput mesh;
    mesh.texCoords.resize(1);
    mesh.colours.resize(1);
    for (const DemoEnemyBlock& block : blocks) {
        const tools::MeshInput box = ShadedBox(block.low, block.high, block.colour);
        // Taken before the positions grow: each box counts its indices from 0, so they must be
        // shifted past the vertices already merged.
        const std::uint32_t first = std::uint32_t(mesh.positions.size());
        mesh.positions.insert(mesh.positions.end(), box.positions.begin(), box.positions.end());
        mesh.normals.insert(mesh.normals.end(), box.normals.begin(), box.normals.end());
        mesh.texCoords[0].insert(mesh.texCoords[0].end(), box.texCoords[0].begin(), box.texCoords[0].end());
        mesh.colours[0].insert(mesh.colours[0].end(), box.colours[0].begin(), box.colours[0].end());
        for (std::uint32_t index : box.indices)
            mesh.indices.push_back(first + index);
    }
    // Full weight on one bone for every vertex, so the figure moves as a rigid whole.
    tools::MeshSkinWeight whole;
    whole.weights[0] = 255;
    mesh.skin.assign(mesh.positions.size(), whole);
    tools::MeshBone root;
    root.nameId = Ostrel::HashFileName("Root");
    mesh.bones = {root};
    return mesh;
}

// One full wave per clip: the height goes from 0 to bob at the middle and back, while the turn
// swings to one side and then the other. The last key repeats the first pose, so 60 frames give 61
// keys, last one second and loop without a jump. The frame count is a divisor and must not be 0.
tools::AnimationInput Motion(const DemoEnemyClip& clip)
{
    tools::AnimationInput input;
    input.frameCount = clip.frames + 1;
    input.framesPerSecond = 60;
    tools::AnimationTrack root{"Root"};
    root.positions.clear();
    root.rotations.clear();
    for (std::uint32_t f = 0; f <= clip.frames; ++f) {
        const float t = 6.2831853f * float(f) / float(clip.frames);
        const float turn = clip.sway * std::sin(t);
        root.positions.push_back({0, clip.bob * (1 - std::cos(t)) / 2, 0});
        // A quaternion about the y axis, hence half the angle.
        root.rotations.push_back({0, std::sin(turn / 2), 0, std::cos(turn / 2)});
    }
    input.tracks = {root};
    return input;
}

}  // namespace

std::vector<std::uint8_t> DemoEnemy(const char* name, const std::vector<DemoEnemyBlock>& blocks,
                                    const std::vector<DemoEnemySphere>& spheres,
                                    const std::vector<DemoEnemyClip>& clips)
{
    tools::RigInput rig;
    rig.bones = {{"Root", tools::RigBone::kRoot, {0, 0, 0}}};
    for (const DemoEnemySphere& sphere : spheres) {
        // A child of the root, so the sphere follows the bob and sway; its radius is carried as
        // the node's scale.
        tools::RigBone node{sphere.name, 0, sphere.at};
        node.scale = {sphere.radius, sphere.radius, sphere.radius};
        rig.bones.push_back(node);
    }
    tools::ResourceWriter resource;
    const std::uint32_t material = resource.AddMaterial(DemoWhiteMaterial());
    const tools::MeshRecordBytes record = tools::WriteMesh(Figure(blocks));
    const std::int32_t skeleton = std::int32_t(resource.AddRig(name, tools::WriteRig(rig)));
    for (const DemoEnemyClip& clip : clips)
        resource.AddAnimation(clip.name, tools::WriteAnimation(Motion(clip)));
    // The model refers to rig, mesh and material by the numbers their Add calls returned, so those
    // come first. Each fragment group gets the same material.
    resource.AddModel(name, skeleton, resource.AddMesh(record.record),
                      std::vector<std::uint32_t>(record.fragmentGroups.size(), material));
    return resource.Write();
}
