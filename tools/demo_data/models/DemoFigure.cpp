// "figure.model": boxes for the body, head and arms, each skinned whole to its bone, and a
// one-second wave: the right arm swings up and down, the head nods and the spine sways. Its
// materials share "figure_light.texture", a light map of light from above: every vertex's
// second texture coordinates place it by its height, so the figure darkens towards its feet.

#include "models/DemoFigure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Win/Hash/Hash.h"
#include "files/Files.h"
#include "model/AnimationWriter.h"
#include "model/MaterialWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
#include "model/RigWriter.h"
#include "models/DemoFigureMoves.h"
#include "texture/TextureWriter.h"

namespace {

constexpr std::uint32_t kFrames = 31;
constexpr float kPi = 3.14159265f;
// The heights of the figure's feet and top, which the light map spans.
constexpr float kLowest = 0.9f, kHighest = 2.4f;
constexpr unsigned kLightMapSide = 16;

// Hips at the root; positions are relative to the parent, with no bind rotation, so a bone's
// world position is the sum along its chain.
tools::RigInput FigureRig()
{
    tools::RigInput rig;
    rig.bones = {{"Hips", tools::RigBone::kRoot, {0, 1, 0}},
                 {"Spine", 0, {0, 0.2f, 0}},
                 {"Head", 1, {0, 0.8f, 0}},
                 {"ArmL", 1, {-0.45f, 0.7f, 0}},
                 {"ArmR", 1, {0.45f, 0.7f, 0}}};
    return rig;
}

tools::MeshInput FigureMesh(const tools::RigInput& rig)
{
    tools::MeshInput mesh;
    mesh.texCoords.resize(2);
    mesh.bones = RestBones(rig);
    AddBox(mesh, {-0.3f, kLowest, -0.2f}, {0.3f, 1.9f, 0.2f}, 1, 0);    // body
    AddBox(mesh, {-0.2f, 2.0f, -0.2f}, {0.2f, kHighest, 0.2f}, 2, 1);   // head
    AddBox(mesh, {-0.55f, 1.1f, -0.08f}, {-0.35f, 1.9f, 0.08f}, 3, 1);  // left arm
    AddBox(mesh, {0.35f, 1.1f, -0.08f}, {0.55f, 1.9f, 0.08f}, 4, 1);    // right arm
    return mesh;
}

tools::AnimationInput Wave(const tools::RigInput& rig)
{
    tools::AnimationInput wave;
    wave.frameCount = kFrames;
    wave.framesPerSecond = 30;
    tools::AnimationTrack arm = TrackOf(rig, "ArmR"), head = TrackOf(rig, "Head"), spine = TrackOf(rig, "Spine");
    for (std::uint32_t f = 0; f < kFrames; ++f) {
        // Whole cycles, so that the last frame repeats the first.
        const float phase = 2 * kPi * float(f) / float(kFrames - 1);
        arm.rotations.push_back(TurnAbout(2, 2.2f + 0.5f * std::sin(phase)));
        head.rotations.push_back(TurnAbout(0, 0.15f * std::sin(2 * phase)));
        spine.rotations.push_back(TurnAbout(2, 0.08f * std::sin(phase)));
    }
    wave.tracks = {arm, head, spine};
    wave.events = {{0.25f, 0, "WaveUp"}, {0.75f, 0, "WaveDown"}};
    return wave;
}

// Full light in the top row, falling to a cool third in the bottom row; texture coordinates
// count v upwards, so the top row lights the top of the figure. A column, as only height counts.
std::vector<std::uint8_t> LightMap()
{
    std::vector<std::uint8_t> rgba(kLightMapSide * kLightMapSide * 4);
    for (unsigned y = 0; y < kLightMapSide; ++y) {
        const float fall = float(y) / float(kLightMapSide - 1);
        const std::uint8_t texel[4] = {std::uint8_t(255 - 170 * fall), std::uint8_t(255 - 160 * fall),
                                       std::uint8_t(255 - 130 * fall), 255};
        for (unsigned x = 0; x < kLightMapSide; ++x)
            std::copy(texel, texel + 4, &rgba[(y * kLightMapSide + x) * 4]);
    }
    return rgba;
}

// One layer of the given diffuse definition, lit by the figure's light map.
tools::MaterialInput LitMaterial(const std::string& name, const tools::MaterialLayerDefinition& diffuse)
{
    tools::MaterialInput material;
    material.name = name;
    tools::MaterialLayerDefinition lightMap;
    lightMap.texture = "figure_light";
    material.definitions = {diffuse, lightMap};
    material.slots[tools::MaterialInput::kLayer0] = 0;
    material.slots[tools::MaterialInput::kLayer4] = 1;
    return material;
}

tools::MaterialInput Skin()
{
    tools::MaterialLayerDefinition texture;
    texture.texture = "demo";
    return LitMaterial("figure_body", texture);
}

tools::MaterialInput Paint()
{
    tools::MaterialLayerDefinition colour;
    colour.colour = 0xE0A040;
    return LitMaterial("figure_paint", colour);
}

}  // namespace

std::array<float, 3> WorldPosition(const tools::RigInput& rig, std::size_t bone)
{
    std::array<float, 3> position = {0, 0, 0};
    for (std::size_t b = bone; b != tools::RigBone::kRoot; b = rig.bones[b].parent)
        for (int i = 0; i < 3; ++i)
            position[i] += rig.bones[b].position[i];
    return position;
}

std::vector<tools::MeshBone> RestBones(const tools::RigInput& rig)
{
    std::vector<tools::MeshBone> bones;
    for (std::size_t b = 0; b < rig.bones.size(); ++b) {
        tools::MeshBone bone;
        bone.nameId = Ostrel::HashFileName(rig.bones[b].name.c_str());
        const std::array<float, 3> at = WorldPosition(rig, b);
        for (int i = 0; i < 3; ++i)
            bone.inverseBind[9 + i] = -at[i];
        bones.push_back(bone);
    }
    return bones;
}

void AddBox(tools::MeshInput& mesh, std::array<float, 3> low, std::array<float, 3> high, std::uint16_t bone,
            std::uint32_t group)
{
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const std::uint32_t first = std::uint32_t(mesh.positions.size());
            const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& corner : corners) {
                std::array<float, 3> position;
                position[axis] = sign > 0 ? high[axis] : low[axis];
                position[u] = corner[0] != 0 ? high[u] : low[u];
                position[v] = corner[1] != 0 ? high[v] : low[v];
                std::array<float, 3> normal = {0, 0, 0};
                normal[axis] = sign;
                tools::MeshSkinWeight weight;
                weight.bones[0] = bone;
                weight.weights[0] = 255;
                mesh.positions.push_back(position);
                mesh.normals.push_back(normal);
                mesh.texCoords[0].push_back({corner[0], corner[1]});
                mesh.texCoords[1].push_back({0.5f, (position[1] - kLowest) / (kHighest - kLowest)});
                mesh.skin.push_back(weight);
            }
            // Clockwise seen from outside: the engine draws those as front faces.
            const std::uint32_t order[2][6] = {{0, 1, 2, 0, 2, 3}, {0, 2, 1, 0, 3, 2}};
            for (std::uint32_t corner : order[sign > 0])
                mesh.indices.push_back(first + corner);
            mesh.triangleGroups.push_back(group);
            mesh.triangleGroups.push_back(group);
        }
    }
}

std::array<float, 4> TurnAbout(int axis, float angle)
{
    std::array<float, 4> q = {0, 0, 0, std::cos(angle / 2)};
    q[axis] = std::sin(angle / 2);
    return q;
}

// A track's position replaces its bone's, so each track keeps the rig's.
tools::AnimationTrack TrackOf(const tools::RigInput& rig, const std::string& bone)
{
    tools::AnimationTrack track{bone};
    for (const tools::RigBone& b : rig.bones)
        if (b.name == bone)
            track.positions = {b.position};
    track.rotations.clear();
    return track;
}

void WriteDemoFigure(const std::string& folder)
{
    const std::vector<std::uint8_t> light = LightMap();
    tools::ReplaceFile(folder + "/figure_light.texture",
                       tools::WriteTexture(light.data(), kLightMapSide, kLightMapSide, tools::TextureFormat::Rgba8));
    tools::RigInput rig = FigureRig();
    AddFigureNodes(rig);
    const tools::MeshRecordBytes mesh = tools::WriteMesh(FigureMesh(rig));
    tools::ResourceWriter resource;
    const std::uint32_t materials[2] = {resource.AddMaterial(tools::WriteMaterial(Skin())),
                                        resource.AddMaterial(tools::WriteMaterial(Paint()))};
    std::vector<std::uint32_t> fragmentMaterials;
    for (std::uint32_t group : mesh.fragmentGroups)
        fragmentMaterials.push_back(materials[group]);
    const std::uint32_t skeleton = resource.AddRig("Figure", tools::WriteRig(rig));
    resource.AddAnimation("Wave", tools::WriteAnimation(Wave(rig)));
    for (const auto& [name, clip] : FigureClips(rig))
        resource.AddAnimation(name, tools::WriteAnimation(clip));
    resource.AddModel("figure", std::int32_t(skeleton), resource.AddMesh(mesh.record), fragmentMaterials);
    tools::ReplaceFile(folder + "/figure.model", resource.Write());
}
