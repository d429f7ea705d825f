// ostrel_model_list <file.model>: prints the models, meshes with their fragments, rigs,
// animations and materials of a resource file. Every mesh is decoded as the engine decodes it,
// so a file the engine would refuse ends the listing with the loader's message and exit code 1.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Gfx/MeshData/FragmentDecoder.h"
#include "Gfx/MeshData/MeshRecord.h"
#include "Gfx/Resource/ResourceFile.h"

namespace {

using namespace Ostrel;

const char* Plural(std::uint32_t count)
{
    return count == 1 ? "" : "s";
}

std::string Box(const float* low, const float* high)
{
    char text[160];
    std::snprintf(text, sizeof text, "box (%g, %g, %g) - (%g, %g, %g)", low[0], low[1], low[2], high[0], high[1],
                  high[2]);
    return text;
}

const char* EncodingName(const MeshBuffer& buffer)
{
    return buffer.Encoding() == MeshBuffer::kRaw ? "raw" : "quantised";
}

void ListMesh(const ResourceFile& block, std::uint32_t index)
{
    const MeshRecord mesh = MeshRecord::Open(block, index);
    const MeshStreams streams(mesh);
    std::uint32_t vertices = 0, triangles = 0;
    for (std::uint32_t f = 0; f < mesh.FragmentCount(); ++f) {
        vertices += mesh.Fragment(f).vertexCount;
        triangles += mesh.Fragment(f).triangleCount;
    }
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
        const FragmentGeometry geometry = DecodeFragment(mesh, streams, f);
        std::printf("  fragment %u: %u vert%s, %u triangle%s, stride %u, %s, radius %g", f, fragment.vertexCount,
                    fragment.vertexCount == 1 ? "ex" : "ices", fragment.triangleCount, Plural(fragment.triangleCount),
                    geometry.layout.stride, Box(fragment.boxMin, fragment.boxMax).c_str(), fragment.radius);
        if (fragment.skinned)
            std::printf(", skinned with %u bone slot%s", fragment.boneListLength, Plural(fragment.boneListLength));
        std::printf("\n");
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
        const MeshRecord mesh = MeshRecord::Open(block, entry.mesh);
        std::printf(", materials");
        for (std::uint32_t f = 0; f < mesh.FragmentCount(); ++f)
            std::printf(" %u", block.ModelMaterial(i, f));
        std::printf("\n");
    }
    for (std::uint32_t i = 0; i < block.MeshCount(); ++i)
        ListMesh(block, i);
    for (std::uint32_t i = 0; i < block.RigCount(); ++i)
        std::printf("rig %u \"%s\"\n", i, block.RigName(i));
    for (std::uint32_t i = 0; i < block.AnimationCount(); ++i)
        std::printf("animation %u \"%s\"\n", i, block.AnimationName(i));
    for (std::uint32_t i = 0; i < block.MaterialCount(); ++i)
        std::printf("material %u: record at %u\n", i, block.MaterialRecord(i));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ostrel_model_list <file.model>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "ostrel_model_list: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        List(ResourceFile::Open(bytes.data(), bytes.size(), 0, argv[1]));
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
