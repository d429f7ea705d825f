/*
 * Builds a vertex-coloured sphere in code and saves it with a skeleton and a spinning clip as one
 * model resource. Globe lays out the vertices and asks SurfaceAt for their colours, while Idle
 * makes the rotation keys. Both work from the same RigInput that is written as the skeleton, so
 * the mesh's bones and the clip's track agree with it. The material and rig go into the resource
 * before the model, which refers to them by the indices they were given.
 */
#include "models/DemoMenuPlanet.h"

#include <cmath>
#include <cstdint>

#include "files/Files.h"
#include "model/AnimationWriter.h"
#include "model/MaterialWriter.h"
#include "model/ResourceWriter.h"
#include "model/RigWriter.h"
#include "models/DemoFigure.h"
#include "models/DemoShapes.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRadius = 7.0f;
constexpr int kRings = 24;
constexpr int kSegments = 40;
// 601 keys leave 600 steps, which at 30 a second last 20 seconds. The last key completes the turn
// and so shows the first one's pose again.
constexpr std::uint32_t kIdleFrames = 601;

// Seas, lands and ice over the globe by latitude (-pi/2 to pi/2) and longitude.
DemoColour SurfaceAt(float latitude, float longitude)
{
    if (std::abs(latitude) > 1.25f)
        return {0.95f, 0.97f, 1.0f, 1};
    // Longitude is multiplied by whole numbers only, so the pattern has the same value at 0 and 2
    // pi and the coasts meet at the seam.
    const float land = std::sin(3 * longitude) * std::cos(2 * latitude) +
                       0.6f * std::sin(5 * longitude + 1.3f) * std::sin(3 * latitude + 0.4f);
    if (land > 0.25f)
        return {0.25f, 0.62f, 0.22f, 1};
    // Values from 0.12 to 0.25 become sand, which puts a beach between the green land and the sea.
    if (land > 0.12f)
        return {0.85f, 0.78f, 0.5f, 1};
    return {0.12f, 0.3f, 0.72f + 0.1f * std::sin(4 * latitude), 1};
}

tools::MeshInput Globe(const tools::RigInput& rig)
{
    tools::MeshInput globe;
    globe.texCoords.resize(1);
    globe.colours.resize(1);
    for (int ring = 0; ring <= kRings; ++ring) {
        const float latitude = kPi * float(ring) / kRings - kPi / 2;
        // The last segment repeats the positions of the first with texture coordinate 1 instead of
        // 0; sharing them would squeeze the whole texture backwards into the last strip. With both
        // ends counted there are 25 * 41 = 1025 vertices.
        for (int segment = 0; segment <= kSegments; ++segment) {
            const float longitude = 2 * kPi * float(segment) / kSegments;
            const DemoPoint normal = {std::cos(latitude) * std::cos(longitude), std::sin(latitude),
                                      std::cos(latitude) * std::sin(longitude)};
            globe.positions.push_back({normal[0] * kRadius, normal[1] * kRadius, normal[2] * kRadius});
            globe.normals.push_back(normal);
            globe.texCoords[0].push_back({float(segment) / kSegments, float(ring) / kRings});
            globe.colours[0].push_back(SurfaceAt(latitude, longitude));
        }
    }
    // The row length is kSegments + 1 because of the repeated seam vertex: ring 1, segment 0 is
    // vertex 41. It must match the order of the loops above.
    const auto at = [](int ring, int segment) { return std::uint32_t(ring * (kSegments + 1) + segment); };
    for (int ring = 0; ring < kRings; ++ring) {
        for (int segment = 0; segment < kSegments; ++segment) {
            const std::uint32_t a = at(ring, segment), b = at(ring, segment + 1);
            const std::uint32_t c = at(ring + 1, segment + 1), d = at(ring + 1, segment);
            // Clockwise seen from outside: the engine draws those as front faces.
            for (const std::uint32_t corner : {a, b, c, a, c, d})
                globe.indices.push_back(corner);
        }
    }
    globe.skin.resize(globe.positions.size());
    for (tools::MeshSkinWeight& weight : globe.skin)
        weight.weights[0] = 255;
    globe.bones = RestBones(rig);
    return globe;
}

tools::AnimationInput Idle(const tools::RigInput& rig)
{
    tools::AnimationInput idle;
    idle.frameCount = kIdleFrames;
    idle.framesPerSecond = 30;
    tools::AnimationTrack root = TrackOf(rig, "Root");
    // Dividing by kIdleFrames - 1 makes frame 300 half a turn and frame 600 a whole one.
    for (std::uint32_t f = 0; f < kIdleFrames; ++f)
        root.rotations.push_back(TurnAbout(1, 2 * kPi * float(f) / float(kIdleFrames - 1)));
    idle.tracks = {root};
    return idle;
}

}  // namespace

void WriteDemoMenuPlanet(const std::string& folder)
{
    tools::RigInput rig;
    rig.bones = {{"Root", tools::RigBone::kRoot, {0, 0, 0}}};
    tools::ResourceWriter resource;
    tools::MaterialInput material;
    material.name = "menu_planet";
    const std::uint32_t materialIndex = resource.AddMaterial(tools::WriteMaterial(material));
    const std::uint32_t skeleton = resource.AddRig("Planet", tools::WriteRig(rig));
    resource.AddAnimation("Idle", tools::WriteAnimation(Idle(rig)));
    const tools::MeshRecordBytes record = tools::WriteMesh(Globe(rig));
    resource.AddModel("3d_Menu_Planet", std::int32_t(skeleton), resource.AddMesh(record.record),
                      std::vector<std::uint32_t>(record.fragmentGroups.size(), materialIndex));
    tools::ReplaceFile(folder + "/3d_Menu_Planet.model", resource.Write());
}
