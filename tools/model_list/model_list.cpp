// ostrel_model_list <file.model>: prints the models, meshes with their fragments, rigs with
// their bone trees, animations with their tracks and events, and materials with their layers of
// a resource file. Every record is opened and every mesh decoded as the engine does it, so a
// file the engine would refuse ends the listing with the loader's message and exit code 1.

#include <cstdio>
#include <string>
#include <vector>

#include "Gfx/Animation/AnimationRecord.h"
#include "Gfx/Material/MaterialRecord.h"
#include "Gfx/MeshData/FragmentDecoder.h"
#include "Gfx/MeshData/MeshRecord.h"
#include "Gfx/Resource/ResourceFile.h"
#include "Gfx/Rig/RigRecord.h"
#include "command_line/CommandLine.h"
#include "files/Files.h"

namespace {

using namespace Ostrel;

// Prints a readable inventory of one resource block to standard output. main hands ListFile to the
// shared command-line runner; ListFile reads the whole file, opens it as a block and passes it to
// List, which prints the totals and the models and then calls one function per mesh, rig,
// animation and material. Lines are printed as records are opened, so a record that fails to open
// or decode leaves the earlier lines already printed. A rig, animation or material whose record
// lookup gives 0 is listed as "none" and is not opened.
const char* Plural(std::uint32_t count)
{
    return count == 1 ? "" : "s";
}

std::string Box(const float* low, const float* high)
{
    // Six %g values of at most 12 characters each, such as -1.17549e-38, plus 19 fixed characters
    // stay well under 160. The text is copied into the returned string before the array goes away.
    char text[160];
    std::snprintf(text, sizeof text, "box (%g, %g, %g) - (%g, %g, %g)", low[0], low[1], low[2], high[0], high[1],
                  high[2]);
    return text;
}

// Anything other than kRaw is reported as quantised.
const char* EncodingName(const MeshBuffer& buffer)
{
    return buffer.Encoding() == MeshBuffer::kRaw ? "raw" : "quantised";
}

void ListMesh(const ResourceFile& block, std::uint32_t index)
{
    const MeshRecord mesh = MeshRecord::Open(block, index);
    // Built once here and shared by the DecodeFragment calls for all fragments.
    const MeshStreams streams(mesh);
    // The totals need a pass of their own because the summary line comes before the fragment
    // lines. Vertices are summed per fragment, so the result can differ from the position count
    // printed beside it.
    std::uint32_t vertices = 0, triangles = 0;
    for (std::uint32_t f = 0; f < mesh.FragmentCount(); ++f) {
        vertices += mesh.Fragment(f).vertexCount;
        triangles += mesh.Fragment(f).triangleCount;
    }
    // The string that Box returns lives until the end of this statement, so its c_str() stays
    // valid while it is printed.
    std::printf("mesh %u: %u position%s, %u fragment vert%s, %u triangle%s, %u fragment%s, %u bone%s, %s, "
                "radius %g\n",
                index, mesh.Positions().ElementCount(), Plural(mesh.Positions().ElementCount()), vertices,
                vertices == 1 ? "ex" : "ices", triangles, Plural(triangles), mesh.FragmentCount(),
                Plural(mesh.FragmentCount()), mesh.BoneCount(), Plural(mesh.BoneCount()),
                Box(mesh.BoxMin(), mesh.BoxMax()).c_str(), mesh.Radius());
    std::printf("  streams: positions %s", EncodingName(mesh.Positions()));
    if (mesh.HasNormals())
        std::printf(", normals %s", EncodingName(mesh.Normals()));
    std::printf(", %zu texture-coordinate, %zu tangent, %zu colour\n", mesh.TexCoords().size(), mesh.Tangents().size(),
                mesh.Colours().size());
    for (std::uint32_t f = 0; f < mesh.FragmentCount(); ++f) {
        const MeshFragment& fragment = mesh.Fragment(f);
        // Only the stride is printed, but this call is also what decodes the fragment; without it
        // a mesh that cannot be decoded would be listed with no error.
        const FragmentGeometry geometry = DecodeFragment(mesh, streams, f);
        std::printf("  fragment %u: %u vert%s, %u triangle%s, stride %u, %s, radius %g", f, fragment.vertexCount,
                    fragment.vertexCount == 1 ? "ex" : "ices", fragment.triangleCount, Plural(fragment.triangleCount),
                    geometry.layout.stride, Box(fragment.boxMin, fragment.boxMax).c_str(), fragment.radius);
        if (fragment.skinned)
            std::printf(", skinned with %u bone slot%s", fragment.boneListLength, Plural(fragment.boneListLength));
        std::printf("\n");
    }
}

// Each bone indented under its parent, with its bind position.
void ListRig(const ResourceFile& block, std::uint32_t index)
{
    std::printf("rig %u \"%s\"", index, block.RigName(index));
    if (block.RigRecord(index) == 0) {
        std::printf(": none\n");
        return;
    }
    const RigRecord rig = RigRecord::Open(block, index);
    std::printf(": %u bone%s, %u name bucket%s\n", rig.BoneCount(), Plural(rig.BoneCount()), 1u << rig.HashBits(),
                Plural(1u << rig.HashBits()));
    // Each depth is built from the parent's, which must already be filled in, so parents have to
    // precede their children, as WriteRig requires. With bone 1 under root 0 and bone 2 under bone
    // 1 the depths are 0, 1 and 2.
    std::vector<int> depth(rig.BoneCount(), 0);
    for (std::uint32_t bone = 0; bone < rig.BoneCount(); ++bone) {
        const std::uint16_t parent = rig.BoneParent(bone);
        if (parent != RigRecord::kRoot)
            depth[bone] = depth[parent] + 1;
        const BoneState bind = rig.BindState(bone);
        // The starred width pads an empty string to two spaces per level, so depth 2 adds four
        // spaces to the fixed two.
        std::printf("  %*sbone %u \"%s\" at (%g, %g, %g)\n", 2 * depth[bone], "", bone, rig.BoneName(bone),
                    bind.position[0], bind.position[1], bind.position[2]);
    }
}

void ListAnimation(const ResourceFile& block, std::uint32_t index)
{
    std::printf("animation %u \"%s\"", index, block.AnimationName(index));
    if (block.AnimationRecord(index) == 0) {
        std::printf(": none\n");
        return;
    }
    const AnimationRecord animation = AnimationRecord::Open(block, index);
    std::printf(": %u frame%s at %g per second, %g s, %u track%s, %u event%s\n", animation.FrameCount(),
                Plural(animation.FrameCount()), animation.FramesPerSecond(), animation.Duration(),
                animation.TrackCount(), Plural(animation.TrackCount()), animation.EventCount(),
                Plural(animation.EventCount()));
    // The order must match the Channel values, since c serves both as the index here and as the
    // channel asked for.
    const char* channels[AnimationRecord::kChannelCount] = {"position", "rotation", "scale", "scale orientation"};
    for (std::uint32_t t = 0; t < animation.TrackCount(); ++t) {
        std::printf("  track %u \"%s\":", t, animation.TrackName(t));
        // The comma goes before each channel but the first, giving for example " position per
        // frame, rotation constant".
        for (int c = 0; c < AnimationRecord::kChannelCount; ++c)
            std::printf("%s %s %s", c == 0 ? "" : ",", channels[c],
                        animation.PerFrame(t, Channel(c)) ? "per frame" : "constant");
        std::printf("\n");
    }
    for (std::uint32_t e = 0; e < animation.EventCount(); ++e) {
        const AnimationRecord::Event event = animation.GetEvent(e);
        std::printf("  event %u \"%s\" at %g s on track %u\n", e, event.name, event.time, event.track);
    }
}

void ListMaterial(const ResourceFile& block, std::uint32_t index)
{
    std::printf("material %u", index);
    if (block.MaterialRecord(index) == 0) {
        std::printf(": none\n");
        return;
    }
    const MaterialRecord material = MaterialRecord::Open(block, index);
    // The mask keeps the index within the four texts; bit 0 stands for front and bit 1 for back,
    // so 3 reads "both faces".
    const std::uint8_t faces = material.FaceFlags() & 3;
    const char* sides[4] = {"no faces", "front faces", "back faces", "both faces"};
    // A null name becomes an empty text, as printing null with %s is undefined.
    std::printf(" \"%s\": %s", material.Name() != nullptr ? material.Name() : "", sides[faces]);
    LayerDefinition opacity;
    // The low byte of the colour is the opacity: 0x80 is 128 / 255, printed as 0.501961.
    if (material.SlotLayer(MaterialRecord::kOpacity, opacity))
        std::printf(", opacity %s",
                    opacity.textured ? "textured (1)" : std::to_string(float(opacity.colour & 0xFF) / 255.0f).c_str());
    std::printf("\n");
    const MaterialRecord::Slot layers[5] = {MaterialRecord::kLayer0, MaterialRecord::kLayer1, MaterialRecord::kLayer2,
                                            MaterialRecord::kLayer3, MaterialRecord::kLayer4};
    for (int layer = 0; layer < 5; ++layer) {
        LayerDefinition definition;
        // Absent layers are skipped without renumbering, so a material with layers 0 and 3 lists
        // them as 0 and 3.
        if (!material.SlotLayer(layers[layer], definition))
            continue;
        if (definition.textured)
            std::printf("  layer %d: texture \"%s.texture\", %s", layer, definition.textureName,
                        (definition.flags & 3) != 0 ? "wrapped" : "clamped");
        else
            std::printf("  layer %d: colour %06X", layer, definition.colour & 0xFFFFFF);
        std::printf(", transform %ux%u + %u\n", definition.n, definition.n, definition.m);
    }
}

void List(const ResourceFile& block)
{
    std::printf("%s: %u model%s, %u mesh%s, %u rig%s, %u animation%s, %u material%s\n", block.Name(),
                block.ModelCount(), Plural(block.ModelCount()), block.MeshCount(), block.MeshCount() == 1 ? "" : "es",
                block.RigCount(), Plural(block.RigCount()), block.AnimationCount(), Plural(block.AnimationCount()),
                block.MaterialCount(), Plural(block.MaterialCount()));
    for (std::uint32_t i = 0; i < block.ModelCount(); ++i) {
        const ResourceFile::ModelEntry entry = block.Model(i);
        std::printf("model %u \"%s\": mesh %u, ", i, block.ModelName(i), entry.mesh);
        if (entry.rig < 0)
            std::printf("no rig");
        else
            std::printf("rig %d", entry.rig);
        // Opened for its fragment count, which says how many material indices the model has.
        const MeshRecord mesh = MeshRecord::Open(block, entry.mesh);
        std::printf(", materials");
        for (std::uint32_t f = 0; f < mesh.FragmentCount(); ++f)
            std::printf(" %u", block.ModelMaterial(i, f));
        std::printf("\n");
    }
    for (std::uint32_t i = 0; i < block.MeshCount(); ++i)
        ListMesh(block, i);
    for (std::uint32_t i = 0; i < block.RigCount(); ++i)
        ListRig(block, i);
    for (std::uint32_t i = 0; i < block.AnimationCount(); ++i)
        ListAnimation(block, i);
    for (std::uint32_t i = 0; i < block.MaterialCount(); ++i)
        ListMaterial(block, i);
}

int ListFile(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        throw tools::xUsage("give one model file");
    // A named local, so that the bytes outlive List: Open is handed a bare pointer and a size.
    const std::vector<std::uint8_t> bytes = tools::ReadFile(args[0]);
    List(ResourceFile::Open(bytes.data(), bytes.size(), 0, args[0].c_str()));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // ListFile returns 0 or throws, which leaves error messages and exit codes to RunCommandLine.
    return tools::RunCommandLine("ostrel_model_list", "usage: ostrel_model_list <file.model>\n", argc, argv, ListFile);
}
