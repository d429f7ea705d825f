// The campaign's first level: a small walled yard. The boxes are both the models of the scene's
// model block and the triangles of its collision mesh.

#include "levels/DemoLevelOne.h"

#include <array>
#include <cstdint>
#include <vector>

#include "audio/DemoEntitySounds.h"
#include "collision/CollisionMeshWriter.h"
#include "files/Files.h"
#include "levels/DemoLevelOneEntities.h"
#include "levels/DemoLevelOneNodes.h"
#include "levels/DemoLevelOneTerrain.h"
#include "model/ResourceWriter.h"
#include "models/DemoModel.h"
#include "models/DemoShapes.h"
#include "scene/SceneWriter.h"
#include "support/DemoVolume.h"

namespace {

using Vec = std::array<float, 3>;

struct Box {
    const char* name;
    Vec centre;
    Vec half;
};

const Box kBoxes[] = {
    {"floor", {0, -0.25f, 0}, {10, 0.25f, 10}},
    {"wall_north", {0, 1.5f, -9.75f}, {10, 1.5f, 0.25f}},
    {"wall_east", {9.75f, 1.5f, 0}, {0.25f, 1.5f, 9.5f}},
    {"wall_west", {-9.75f, 1.5f, 0}, {0.25f, 1.5f, 9.5f}},
};

// A circle of four points at height y, with handles that keep it close to round.
std::vector<tools::SceneBezierPoint> Circle(float radius, float y)
{
    const float k = 0.5523f * radius;
    return {
        {{-k, y, radius}, {0, y, radius}, {k, y, radius}},
        {{radius, y, k}, {radius, y, 0}, {radius, y, -k}},
        {{k, y, -radius}, {0, y, -radius}, {-k, y, -radius}},
        {{-radius, y, -k}, {-radius, y, 0}, {-radius, y, k}},
    };
}

// With the samples, the scene also holds nodes of classes the game does not have, which the
// tools and tests of the scene format read; the level the game plays is without them.
std::vector<std::uint8_t> DemoScene(bool samples)
{
    tools::ResourceWriter models;
    const std::uint32_t material = models.AddMaterial(DemoWhiteMaterial());
    std::vector<tools::CollisionTriangle> walls;
    for (const Box& box : kBoxes) {
        const tools::MeshInput mesh = DemoBox(box.centre, box.half);
        const tools::MeshRecordBytes record = tools::WriteMesh(mesh);
        models.AddModel(box.name, -1, models.AddMesh(record.record),
                        std::vector<std::uint32_t>(record.fragmentGroups.size(), material));
        const std::vector<tools::CollisionTriangle> triangles = CollisionFaces(mesh);
        walls.insert(walls.end(), triangles.begin(), triangles.end());
    }

    // The crate of the level's rigid prop, after the yard's own models.
    const tools::MeshRecordBytes crate =
        tools::WriteMesh(ShadedBox({-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, {0.55f, 0.35f, 0.18f, 1}));
    const std::int32_t crateModel = std::int32_t(models.AddModel(
        "crate", -1, models.AddMesh(crate.record), std::vector<std::uint32_t>(crate.fragmentGroups.size(), material)));

    tools::SceneWriter scene;
    scene.SetModelBlock(models.Write());
    const std::int32_t yard = std::int32_t(scene.AddCollisionMesh(tools::WriteCollisionMesh(walls)));
    const std::int32_t route = std::int32_t(scene.AddSpline(Circle(6, 0.5f), true));
    const std::int32_t rail =
        std::int32_t(scene.AddSpline({{{-8, 6, 8}, {-8, 6, 8}, {-4, 7, 8}}, {{4, 7, 8}, {8, 6, 8}, {8, 6, 8}}}, false));

    const std::array<float, 9> identity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (samples) {
        for (std::int32_t i = 0; i < std::int32_t(std::size(kBoxes)); ++i)
            scene.AddEntity("Static Model").Model("model", i).Matrix("basis", identity).Vector("pos", {0, 0, 0});
        scene.AddEntity("Collision Mesh").CollisionMesh("mesh", yard).Integer("category", 1);
        AddDemoTerrain(scene);
    }
    scene.AddEntity("Route")
        .String("name", "yard_patrol")
        .Spline("spline3", route)
        .Float("speed", 4.0f)
        .Integer("loop", 1);
    if (samples) {
        scene.AddEntity("Camera Rail").Spline("spline3", rail).Model("model", -1).Float("fov", 0.8f);
        scene.AddEntity("Player Start")
            .Vector("pos", {0, 0, 4})
            .Matrix("basis", {0, 0, 1, 0, 1, 0, -1, 0, 0})
            .Integer("health", 3)
            .String("checkpoint", "start");
        scene.AddEntity("Trigger")
            .Vector("pos", {0, 1, -8})
            .Data("shape", 2, {1, 0, 0, 0})
            .Data("events", 3, {'o', 'p', 'e', 'n', 0})
            .CollisionMesh("volume", -1);
    }
    AddDemoLevelNodes(scene, {yard, route, rail, std::int32_t(std::size(kBoxes))});
    AddDemoEntityNodes(scene, crateModel);
    return scene.Write();
}

}  // namespace

void WriteDemoLevelOne(const std::string& folder)
{
    tools::ReplaceFile(folder + "/demo.lvl.scene", DemoScene(true));
    PackDemoVolume(folder, "11.vol",
                   {{"Level_HoppelHouse_01.lvl.scene", DemoScene(false)}, {kDemoAmbientWave, DemoAmbientSound()}});
}
