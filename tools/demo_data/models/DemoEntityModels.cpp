/*
 * Builds the question mark from boxes and saves it as a model resource. QuestionMark lists the
 * boxes and keys the idle motion, Blocks merges the boxes into one mesh, and Model packs mesh, rig
 * and clip into the bytes that are written out. The mesh's bone, the rig's bone and the animation
 * track are tied together by the name "Root", so it has to be spelled alike in all three.
 */
#include "models/DemoEntityModels.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Win/Hash/Hash.h"
#include "files/Files.h"
#include "model/AnimationWriter.h"
#include "model/ResourceWriter.h"
#include "model/RigWriter.h"
#include "models/DemoModel.h"

namespace {

using Vec = std::array<float, 3>;

// Half is the distance from the centre to each face: the stem, at height 0.55 with half 0.2, spans
// 0.35 to 0.75.
struct Block {
    Vec centre;
    Vec half;
};

// The blocks as one mesh of one colour; skinned whole to bone 0 when `skinned`.
tools::MeshInput Blocks(const std::vector<Block>& blocks, const std::array<float, 4>& colour, bool skinned)
{
    tools::MeshInput mesh;
    mesh.texCoords.resize(1);
    mesh.colours.resize(1);
    for (const Block& block : blocks) {
        const tools::MeshInput box = DemoBox(block.centre, block.half);
        // A box's indices count from its own first vertex, so they are shifted by the vertices
        // already merged; this count must be taken before the inserts below.
        const std::uint32_t first = std::uint32_t(mesh.positions.size());
        mesh.positions.insert(mesh.positions.end(), box.positions.begin(), box.positions.end());
        mesh.normals.insert(mesh.normals.end(), box.normals.begin(), box.normals.end());
        mesh.texCoords[0].insert(mesh.texCoords[0].end(), box.texCoords[0].begin(), box.texCoords[0].end());
        for (std::uint32_t index : box.indices)
            mesh.indices.push_back(first + index);
    }
    mesh.colours[0].assign(mesh.positions.size(), colour);
    if (skinned) {
        tools::MeshSkinWeight whole;
        whole.weights[0] = 255;
        mesh.skin.assign(mesh.positions.size(), whole);
        // The root rests at the origin, so its inverse bind needs no offset.
        tools::MeshBone root;
        root.nameId = Ostrel::HashFileName("Root");
        mesh.bones = {root};
    }
    return mesh;
}

std::vector<std::uint8_t> Model(const char* name, const tools::MeshInput& mesh, const tools::RigInput* rig,
                                const tools::AnimationInput* idle)
{
    tools::ResourceWriter resource;
    const std::uint32_t material = resource.AddMaterial(DemoWhiteMaterial());
    const tools::MeshRecordBytes record = tools::WriteMesh(mesh);
    // Stays -1 for a model without a rig.
    std::int32_t skeleton = -1;
    if (rig)
        skeleton = std::int32_t(resource.AddRig(name, tools::WriteRig(*rig)));
    if (idle)
        resource.AddAnimation("Idle", tools::WriteAnimation(*idle));
    // Each fragment group needs a material entry; here all share the one.
    resource.AddModel(name, skeleton, resource.AddMesh(record.record),
                      std::vector<std::uint32_t>(record.fragmentGroups.size(), material));
    return resource.Write();
}

std::vector<std::uint8_t> QuestionMark()
{
    const std::vector<Block> blocks = {
        {{0, 0.12f, 0}, {0.1f, 0.1f, 0.1f}},       // the dot
        {{0, 0.55f, 0}, {0.08f, 0.2f, 0.08f}},     // the stem
        {{0.12f, 0.8f, 0}, {0.2f, 0.07f, 0.08f}},  // the hook, from the stem's top
        {{0.28f, 1.0f, 0}, {0.08f, 0.2f, 0.08f}},  {{0.02f, 1.22f, 0}, {0.34f, 0.07f, 0.08f}},
        {{-0.26f, 1.1f, 0}, {0.08f, 0.1f, 0.08f}},
    };
    tools::RigInput rig;
    rig.bones = {{"Root", tools::RigBone::kRoot, {0, 0, 0}}};
    // 60 steps at 30 a second make 2 seconds, and the last key repeats the first pose.
    constexpr std::uint32_t frames = 61;
    tools::AnimationInput idle;
    idle.frameCount = frames;
    idle.framesPerSecond = 30;
    tools::AnimationTrack root{"Root"};
    root.positions.clear();
    root.rotations.clear();
    for (std::uint32_t f = 0; f < frames; ++f) {
        // At frame 30 turn is pi: half a turn, back at height 0.3. At frame 60 the quaternion's w
        // is -1, which is the same rotation as 1, so the loop closes.
        const float turn = 6.2831853f * float(f) / float(frames - 1);
        root.positions.push_back({0, 0.3f + 0.1f * std::sin(turn), 0});
        root.rotations.push_back({0, std::sin(turn / 2), 0, std::cos(turn / 2)});
    }
    idle.tracks = {root};
    return Model("Tutorial_QMark", Blocks(blocks, {1.0f, 0.85f, 0.1f, 1}, true), &rig, &idle);
}

}  // namespace

void WriteDemoEntityModels(const std::string& folder)
{
    tools::ReplaceFile(folder + "/Tutorial_QMark.model", QuestionMark());
}
