// The resource-block and mesh readers: a block they accept, opened and decoded the way the
// engine builds its meshes, never reads outside the input. Bad input ends in their exceptions.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Gfx/MeshData/FragmentDecoder.h"
#include "Gfx/MeshData/MeshRecord.h"
#include "Gfx/Resource/ResourceFile.h"
#include "Win/Os/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input's size, so a read past it is one the sanitizer sees.
    const std::vector<std::uint8_t> bytes(data, data + size);
    try {
        const Ostrel::ResourceFile block = Ostrel::ResourceFile::Open(bytes.data(), bytes.size(), 0, "fuzz.model");
        volatile std::size_t names = 0;
        for (std::uint32_t i = 0; i < block.ModelCount(); ++i)
            names = names + block.ModelName(i)[0];
        for (std::uint32_t i = 0; i < block.AnimationCount(); ++i)
            names = names + block.AnimationName(i)[0];
        for (std::uint32_t m = 0; m < block.MeshCount(); ++m) {
            if (block.MeshRecord(m) == 0)
                continue;
            const Ostrel::MeshRecord mesh = Ostrel::MeshRecord::Open(block, m);
            const Ostrel::MeshStreams streams(mesh);
            std::vector<float> positions(3 * std::size_t(mesh.Positions().ElementCount()));
            mesh.Positions().DecodeInto(positions.data());
            for (std::uint32_t f = 0; f < mesh.FragmentCount(); ++f) {
                const Ostrel::FragmentGeometry geometry = Ostrel::DecodeFragment(mesh, streams, f);
                std::vector<int> triangles(3 * std::size_t(mesh.Fragment(f).triangleCount));
                Ostrel::DecodeFragmentTriangles(mesh, f, triangles.data());
                for (std::size_t i = 0; i < triangles.size(); ++i) {
                    if (geometry.indices[i] >= mesh.Fragment(f).vertexCount ||
                        std::uint32_t(triangles[i]) >= mesh.Positions().ElementCount())
                        __builtin_trap();
                }
            }
        }
    } catch (const Ostrel::Exception&) {
    }
    return 0;
}
