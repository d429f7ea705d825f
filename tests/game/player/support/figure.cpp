/*
 * Builds a small model resource in memory with the kit's writers, saves it to the test's own
 * folder and loads it back by name. The rig goes into the resource first because the model refers
 * to it by index, then come the material, the mesh and the two clips.
 */
#include "game/player/support/figure.h"

#include "model/AnimationWriter.h"
#include "model/MaterialWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
#include "model/RigWriter.h"

namespace player_test {

namespace {

tools::AnimationInput clip(std::uint32_t frames, float base)
{
    tools::AnimationInput input;
    // Both ends of the clip are keyed, so 10 frames need 11 positions: x runs from base to base +
    // 10.
    input.frameCount = frames + 1;
    input.framesPerSecond = 60;
    tools::AnimationTrack hand{"Hand"};
    hand.positions.clear();
    for (std::uint32_t f = 0; f <= frames; ++f)
        hand.positions.push_back({base + float(f), 0, 0});
    input.tracks = {hand};
    return input;
}

}  // namespace

figure::figure(const std::string& name, std::uint32_t frames) : m_folder(name + "_figure")
{
    tools::RigInput rig;
    // Hand has bone 0, Root, as its parent; coming second, it is bone 1, the index the weapon
    // tests read.
    rig.bones = {{"Root", tools::RigBone::kRoot, {0, 0, 0}}, {"Hand", 0, {0, 0, 0}}};
    tools::ResourceWriter writer;
    const std::uint32_t rig_index = writer.AddRig("Figure", tools::WriteRig(rig));
    tools::MeshInput triangle;
    triangle.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    triangle.indices = {0, 1, 2};
    tools::MaterialInput material;
    material.definitions = {tools::MaterialLayerDefinition{}};
    material.slots[tools::MaterialInput::kLayer0] = 0;
    writer.AddMaterial(tools::WriteMaterial(material));
    writer.AddModel("Figure", std::int32_t(rig_index), writer.AddMesh(tools::WriteMesh(triangle).record), {0});
    // The order sets the clip indices the weapon tests check: Rest is 0, Open is 1.
    writer.AddAnimation("Rest", tools::WriteAnimation(clip(frames, 0)));
    writer.AddAnimation("Open", tools::WriteAnimation(clip(frames, 100)));
    // The file has to be written before GetByName can find it.
    m_folder.Write(name + ".model", writer.Write());
    m_resource = Ostrel::Resource::GetByName((name + ".model").c_str());
}

}  // namespace player_test
