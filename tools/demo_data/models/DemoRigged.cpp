/*
 * Turns a rig, coloured shapes and clip functions into one ".model" resource. RootRig puts the
 * root at index 0, where AddSphere hangs its nodes. WriteRigged samples each clip by calling its
 * pose function once per frame, and Posed builds the single-key tracks such a function returns.
 * The material, rig and mesh are added before the model, which refers to them by the indices they
 * were given.
 */
#include "models/DemoRigged.h"

#include "files/Files.h"
#include "model/ResourceWriter.h"
#include "models/DemoFigure.h"

tools::RigInput RootRig()
{
    tools::RigInput rig;
    rig.bones = {{"Root", tools::RigBone::kRoot, {0, 0, 0}}};
    return rig;
}

void AddSphere(tools::RigInput& rig, const char* name, const DemoPoint& at, float radius)
{
    // Parent 0 is the root, so the rig must already hold its root as the first bone, as RootRig
    // leaves it. The radius travels as the node's scale.
    tools::RigBone node{name, 0, at};
    node.scale = {radius, radius, radius};
    rig.bones.push_back(node);
}

namespace {

tools::MeshInput Skinned(const tools::RigInput& rig, const std::vector<Part>& parts)
{
    std::vector<tools::MeshInput> shapes;
    std::vector<std::uint16_t> bones;
    for (const Part& part : parts) {
        shapes.push_back(part.shape);
        // One entry per vertex, in part order. JoinShapes appends vertices in the same order, so
        // entry v belongs to joined vertex v.
        bones.insert(bones.end(), part.shape.positions.size(), part.bone);
    }
    tools::MeshInput mesh = JoinShapes(shapes);
    mesh.skin.resize(mesh.positions.size());
    for (std::size_t v = 0; v < mesh.skin.size(); ++v) {
        mesh.skin[v].bones[0] = bones[v];
        // The whole weight sits in the first slot, so a part moves rigidly with its bone.
        mesh.skin[v].weights[0] = 255;
    }
    mesh.bones = RestBones(rig);
    return mesh;
}

}  // namespace

void WriteRigged(const std::string& folder, const std::string& name, const tools::RigInput& rig,
                 const std::vector<Part>& parts, const std::vector<Clip>& clips)
{
    tools::ResourceWriter resource;
    tools::MaterialInput material;
    material.name = "carryable_plain";
    const std::uint32_t materialIndex = resource.AddMaterial(tools::WriteMaterial(material));
    const std::uint32_t skeleton = resource.AddRig(name, tools::WriteRig(rig));
    for (const Clip& clip : clips) {
        tools::AnimationInput animation;
        animation.frameCount = clip.frames;
        animation.framesPerSecond = 30;
        for (std::uint32_t f = 0; f < clip.frames; ++f) {
            // Progress reaches exactly 1 on the last frame: with 16 frames, frame 3 gives 3 / 15 =
            // 0.2. A one-frame clip stays at 0 instead of dividing by zero.
            const float t = clip.frames > 1 ? float(f) / float(clip.frames - 1) : 0.0f;
            const std::vector<tools::AnimationTrack> posed = clip.pose(rig, t);
            // The first pose settles which bones have tracks; its keys are cleared because the
            // loop below adds them again. Later frames are matched by position, so a pose function
            // must return the same tracks in the same order each time.
            if (f == 0) {
                animation.tracks = posed;
                for (tools::AnimationTrack& track : animation.tracks)
                    track.positions.clear(), track.rotations.clear(), track.scales.clear();
            }
            for (std::size_t i = 0; i < posed.size(); ++i) {
                animation.tracks[i].positions.push_back(posed[i].positions.front());
                animation.tracks[i].rotations.push_back(posed[i].rotations.front());
                animation.tracks[i].scales.push_back(posed[i].scales.front());
            }
        }
        for (const ClipEvent& event : clip.events)
            animation.events.push_back({event.seconds, 0, event.name});
        resource.AddAnimation(clip.name, tools::WriteAnimation(animation));
    }
    const tools::MeshRecordBytes record = tools::WriteMesh(Skinned(rig, parts));
    resource.AddModel(name, std::int32_t(skeleton), resource.AddMesh(record.record),
                      std::vector<std::uint32_t>(record.fragmentGroups.size(), materialIndex));
    tools::ReplaceFile(folder + "/" + name + ".model", resource.Write());
}

tools::AnimationTrack Posed(const tools::RigInput& rig, const char* bone, const DemoPoint& offset,
                            const std::array<float, 4>& rotation, float scale)
{
    tools::AnimationTrack track = TrackOf(rig, bone);
    // The offset adds to the position TrackOf gave, while rotation and scale replace what was
    // there.
    for (std::size_t i = 0; i < 3; ++i)
        track.positions.front()[i] += offset[i];
    track.rotations = {rotation};
    track.scales = {{scale, scale, scale}};
    return track;
}

Clip Still(const char* name)
{
    return {name, 2, [](const tools::RigInput& rig, float) { return std::vector{Posed(rig, "Root")}; }};
}
