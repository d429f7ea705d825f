// The resource-block, mesh, rig, animation and material readers: a block they accept, opened
// and decoded the way the engine builds its meshes, looks up bones, samples clips and builds
// layers, never reads outside the input. Bad input ends in their exceptions.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Gfx/Animation/AnimationRecord.h"
#include "Gfx/Animation/AnimationSampler.h"
#include "Gfx/Material/MaterialRecord.h"
#include "Gfx/MeshData/FragmentDecoder.h"
#include "Gfx/MeshData/MeshRecord.h"
#include "Gfx/Resource/ResourceFile.h"
#include "Gfx/Rig/RigRecord.h"
#include "Win/Os/Exception.h"

namespace {

// Volatile, so each store must happen and the reads that produce the stored value cannot be
// optimised away.
volatile float g_sink;

void ReadRig(const Ostrel::ResourceFile& block, std::uint32_t index)
{
    const Ostrel::RigRecord rig = Ostrel::RigRecord::Open(block, index);
    for (std::uint32_t bone = 0; bone < rig.BoneCount(); ++bone) {
        // The buckets need not list every bone: a lookup finds a bone of that id, or none.
        const int found = rig.FindBoneById(rig.BoneNameId(bone));
        // The range test comes first, so BoneNameId is only asked about a bone that exists. Ids
        // are compared rather than indices because two bones may share an id, and finding either
        // one is a right answer.
        if (found >= 0 && (std::uint32_t(found) >= rig.BoneCount() || rig.BoneNameId(found) != rig.BoneNameId(bone)))
            __builtin_trap();
        if (rig.BoneName(bone) == nullptr)
            __builtin_trap();
        g_sink = rig.BindState(bone).scale[0];
    }
}

void ReadAnimation(const Ostrel::ResourceFile& block, std::uint32_t index)
{
    const Ostrel::AnimationRecord animation = Ostrel::AnimationRecord::Open(block, index);
    // Events are read before the frame count is looked at, so a clip without frames still has its
    // events checked.
    for (std::uint32_t e = 0; e < animation.EventCount(); ++e)
        g_sink = animation.GetEvent(e).time + float(animation.GetEvent(e).name[0]);
    if (animation.FrameCount() == 0)
        return;
    // The start, an early time, the exact end and a time far out, so that FrameAt also has to
    // place times at and past the end before SampleTrack uses the position.
    for (float time : {0.0f, 0.37f, animation.Duration(), 1e6f}) {
        const Ostrel::FramePosition at = Ostrel::FrameAt(animation, time);
        for (std::uint32_t t = 0; t < animation.TrackCount(); ++t) {
            Ostrel::BoneState state;
            Ostrel::SampleTrack(animation, t, at, state);
            g_sink = state.position[0] + animation.TrackName(t)[0];
        }
    }
}

void ReadMaterial(const Ostrel::ResourceFile& block, std::uint32_t index)
{
    const Ostrel::MaterialRecord material = Ostrel::MaterialRecord::Open(block, index);
    // Asks for every slot; one for which SlotLayer returns false has no definition to read and is
    // passed over.
    for (int slot = 0; slot < Ostrel::MaterialRecord::kSlotCount; ++slot) {
        Ostrel::LayerDefinition definition;
        if (!material.SlotLayer(Ostrel::MaterialRecord::Slot(slot), definition))
            continue;
        // Touches one element in four for n * n + m entries: with n = 2 and m = 2 that is 6
        // entries, the elements 0, 4, 8 and so on up to 20.
        for (int i = 0; i < definition.n * definition.n + definition.m; ++i)
            g_sink = float(definition.values[4 * i]);
        if (definition.textured)
            g_sink = float(definition.textureName[0]);
    }
    if (material.Name() != nullptr)
        g_sink = float(material.Name()[0]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input's size, so a read past it is one the sanitizer sees.
    const std::vector<std::uint8_t> bytes(data, data + size);
    // One try covers all the readers, so the first refusal ends the input and nothing after it is
    // read. Names come first, then rigs, animations, materials and meshes.
    try {
        const Ostrel::ResourceFile block = Ostrel::ResourceFile::Open(bytes.data(), bytes.size(), 0, "fuzz.model");
        volatile std::size_t names = 0;
        for (std::uint32_t i = 0; i < block.ModelCount(); ++i)
            names = names + block.ModelName(i)[0];
        for (std::uint32_t i = 0; i < block.AnimationCount(); ++i)
            names = names + block.AnimationName(i)[0];
        for (std::uint32_t i = 0; i < block.RigCount(); ++i) {
            // A record of 0 means the entry has nothing to open, so it is skipped here and in the
            // loops below, although model and animation names have been read by then.
            if (block.RigRecord(i) != 0)
                ReadRig(block, i);
        }
        for (std::uint32_t i = 0; i < block.AnimationCount(); ++i) {
            if (block.AnimationRecord(i) != 0)
                ReadAnimation(block, i);
        }
        for (std::uint32_t i = 0; i < block.MaterialCount(); ++i) {
            if (block.MaterialRecord(i) != 0)
                ReadMaterial(block, i);
        }
        for (std::uint32_t m = 0; m < block.MeshCount(); ++m) {
            if (block.MeshRecord(m) == 0)
                continue;
            const Ostrel::MeshRecord mesh = Ostrel::MeshRecord::Open(block, m);
            const Ostrel::MeshStreams streams(mesh);
            // Three floats for each position, the room DecodeInto fills.
            std::vector<float> positions(3 * std::size_t(mesh.Positions().ElementCount()));
            mesh.Positions().DecodeInto(positions.data());
            for (std::uint32_t f = 0; f < mesh.FragmentCount(); ++f) {
                const Ostrel::FragmentGeometry geometry = Ostrel::DecodeFragment(mesh, streams, f);
                // The same triangles are decoded in two numberings: the fragment's geometry counts
                // within the fragment's own vertices, while DecodeFragmentTriangles gives indices
                // into the whole mesh's positions. Each is held to its own limit below.
                std::vector<int> triangles(3 * std::size_t(mesh.Fragment(f).triangleCount));
                Ostrel::DecodeFragmentTriangles(mesh, f, triangles.data());
                for (std::size_t i = 0; i < triangles.size(); ++i) {
                    // The cast lets one comparison catch negative indices as well: -1 becomes
                    // 4294967295, which is not below the element count.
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
