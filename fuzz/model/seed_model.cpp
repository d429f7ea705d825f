// seed_model <folder>: writes a few kit-made .model files to start the fuzz corpus:
// quantised and raw meshes, with normals, sets, skins and several fragments, with materials of
// every layer kind, a rig and a clip with events.

#include <string>
#include <vector>

#include "model/AnimationWriter.h"
#include "model/MaterialWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
#include "model/RigWriter.h"
#include "seed_folder.h"

namespace {

// Builds a strip of quads + 1 columns, two vertices each: column i holds vertex 2i at y = 0 and 2i
// + 1 at y = 1. It needs at least one quad, since the texture coordinates and colours divide by
// the count.
tools::MeshInput Strip(int quads, bool skinned)
{
    tools::MeshInput mesh;
    mesh.texCoords.resize(1);
    mesh.colours.resize(1);
    mesh.tangents.resize(skinned ? 1 : 0);
    for (int i = 0; i <= quads; ++i) {
        for (int side = 0; side < 2; ++side) {
            const float x = float(i), y = float(side);
            mesh.positions.push_back({x, y, x * 0.25f});
            mesh.normals.push_back({0, 0, 1});
            mesh.texCoords[0].push_back({x / float(quads), y});
            mesh.colours[0].push_back({x / float(quads), 1 - y, 0.5f, 1});
            if (skinned) {
                mesh.tangents[0].push_back({1, 0, 0, 1});
                tools::MeshSkinWeight weight;
                weight.bones[0] = std::uint16_t(i % 3);
                // The two weights add up to 255. Column i hangs on bones i % 3 and (i + 1) % 3, so
                // column 2 uses bones 2 and 0, and the three bones resized below cover every
                // index.
                weight.weights[0] = 200;
                weight.bones[1] = std::uint16_t((i + 1) % 3);
                weight.weights[1] = 55;
                mesh.skin.push_back(weight);
            }
        }
    }
    if (skinned)
        mesh.bones.resize(3);
    for (int i = 0; i < quads; ++i) {
        // First vertex of the quad's left column. For i = 1 it is 2, giving the triangles 2, 4, 3
        // and 3, 4, 5, which share the edge between 3 and 4.
        const std::uint32_t a = 2 * i;
        for (std::uint32_t corner : {a, a + 2, a + 1, a + 1, a + 2, a + 3})
            mesh.indices.push_back(corner);
    }
    return mesh;
}

// Wraps one mesh in a complete block with the same small material, rig and clip, so the seeds
// differ only in their mesh and its options.
std::vector<std::uint8_t> Model(const tools::MeshInput& input, const tools::MeshOptions& options)
{
    tools::ResourceWriter writer;
    const tools::MeshRecordBytes mesh = tools::WriteMesh(input, options);
    tools::MaterialInput material;
    material.name = "seed";
    tools::MaterialLayerDefinition texture;
    texture.texture = "seed";
    texture.n = 2;
    texture.values = {1, 0, 0, 1, 0.5f, 0.5f};
    material.definitions = {texture, tools::MaterialLayerDefinition{0x336699}};
    // Slots are indices into the definitions above: the first takes the texture, three share the
    // plain colour, and two stay empty.
    material.slots = {0, 1, tools::MaterialInput::kNone, tools::MaterialInput::kNone, 1, 1};
    writer.AddMaterial(tools::WriteMaterial(material));
    tools::RigInput rig;
    rig.bones = {{"Root"}, {"Arm", 0, {1, 0, 0}}, {"Hand", 1, {0.5f, 0, 0}}};
    writer.AddRig("Rig", tools::WriteRig(rig));
    tools::AnimationInput idle;
    idle.frameCount = 5;
    tools::AnimationTrack arm{"Arm"};
    // Five rotations, one for each of the clip's five frames. The Hand track below carries no keys
    // at all, and both tracks are named after bones of the rig.
    arm.rotations = {{0, 0, 0, 1}, {0, 0, 0.1f, 0.99f}, {0, 0, 0.2f, 0.98f}, {0, 0, 0.1f, 0.99f}, {0, 0, 0, 1}};
    idle.tracks = {arm, tools::AnimationTrack{"Hand"}};
    idle.events = {{0.0f, 0, "Start"}, {0.1f, 1, "Grip"}};
    writer.AddAnimation("Idle", tools::WriteAnimation(idle));
    // The last list holds one 0 for each fragment group that WriteMesh returned, so its length
    // follows however the mesh was split.
    writer.AddModel("seed", -1, writer.AddMesh(mesh.record), std::vector<std::uint32_t>(mesh.fragmentGroups.size(), 0));
    return writer.Write();
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string folder = seed::Folder(argc, argv);
    tools::MeshOptions quantised, raw, small;
    raw.quantise = false;
    // The strip of 8 quads has 18 vertices, so a limit of 6 forces at least three fragments.
    small.maxFragmentVertices = 6;
    const std::vector<std::vector<std::uint8_t>> seeds = {Model(Strip(1, false), quantised),
                                                          Model(Strip(4, true), quantised), Model(Strip(3, false), raw),
                                                          Model(Strip(8, true), small)};
    for (std::size_t i = 0; i < seeds.size(); ++i)
        seed::Write(folder, "seed" + std::to_string(i) + ".model", seeds[i]);
    return 0;
}
