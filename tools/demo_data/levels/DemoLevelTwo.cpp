/*
 * Assembles the second level in memory and packs it with its model files into one volume. The room
 * boxes come first: each is turned into a model, and its faces join one ground mesh for the whole
 * level. Scene nodes then refer to those models and meshes by index, and to each other by node
 * name. The carryables, mechanisms and enemies add their own nodes to the same scene before it is
 * written out, and their model lists decide which files are read from the folder.
 */
#include "levels/DemoLevelTwo.h"

#include <array>
#include <cstdint>
#include <vector>

#include "files/Files.h"
#include "levels/DemoLevelTwoCarryables.h"
#include "levels/DemoLevelTwoEnemies.h"
#include "levels/DemoLevelTwoMechanisms.h"
#include "model/ResourceWriter.h"
#include "models/DemoModel.h"
#include "models/DemoMonsterModels.h"
#include "models/DemoShapes.h"
#include "scene/SceneWriter.h"
#include "support/DemoVolume.h"

namespace {

using Block = DemoRoomBlock;

const DemoColour kFloorboards = {0.62f, 0.42f, 0.25f, 1};
const DemoColour kWallpaper = {0.55f, 0.7f, 0.6f, 1};
const DemoColour kRug = {0.7f, 0.25f, 0.3f, 1};

// Each box is both drawn and solid, so the gaps between boxes are the ways through: wall_left_near
// ends at z = -2 and wall_left starts at z = 0, which leaves a doorway 2 units wide. The yard_belt
// and yard_tires boxes lie where the mechanisms place the nodes of the same purpose, so move them
// together.
const std::vector<Block> kBlocks = {
    {"floor", {-4, -0.5f, -4}, {4, 0, 36}, kFloorboards},
    {"landing", {-4, 0, 14}, {4, 0.4f, 22}, kRug},
    // A doorway at the start leads into the yard, one across from it into the annex.
    {"wall_left_near", {4, 0, -4}, {4.5f, 1.5f, -2}, kWallpaper},
    {"wall_left", {4, 0, 0}, {4.5f, 1.5f, 36}, kWallpaper},
    {"wall_right", {-4.5f, 0, 3}, {-4, 1.5f, 36}, kWallpaper},
    {"wall_back", {-4.5f, 0, -4.5f}, {4.5f, 1.5f, -4}, kWallpaper},
    {"wall_end", {-4.5f, 0, 36}, {4.5f, 1.5f, 36.5f}, kWallpaper},
    {"yard", {4.5f, -0.5f, -4}, {19, 0, 36}, kFloorboards},
    {"yard_wall", {19, 0, -4}, {19.5f, 1.5f, 36}, kWallpaper},
    {"yard_belt", {10.5f, 0, 18.5f}, {13.5f, 0.1f, 21.5f}, {0.2f, 0.2f, 0.22f, 1}},
    {"yard_tires", {15.2f, 0, 7.2f}, {16.8f, 0.8f, 8.8f}, {0.12f, 0.12f, 0.12f, 1}},
};

// Coins half a unit above the floor or the landing, down the middle of the hallway.
const std::array<float, 3> kCoins[] = {{0, 0.5f, 4},  {0, 0.5f, 7},  {0, 0.5f, 10}, {0, 0.9f, 16},
                                       {0, 0.9f, 19}, {0, 0.5f, 25}, {0, 0.5f, 28}};
const std::array<float, 3> kLevelCoin = {0, 0, 32};

// The enemies, each facing back down the hallway toward the start.
struct Enemy {
    const char* node_class;
    const char* name;
    std::array<float, 3> at;
};
const Enemy kEnemies[] = {
    {"Agent", "agent_1", {2.5f, 0, 9}}, {"Robot", "robot_1", {3, 0.4f, 18}}, {"Cop", "cop_1", {-2.5f, 0, 27}}};
const std::vector<const char*> kEnemyModels = {"FBI_Agent.model", "Mall_Cop.model", "Robot_Sentry.model"};

// Across the hallway, each linked to the one before it from the start, so that they are the
// level's objectives in this order: the landing, then the level coin's end. Both lie past the
// agent, so a dog caught in its hug still comes back at the start.
struct Checkpoint {
    const char* name;
    const char* after;
    DemoPoint at;
    DemoPoint half;  // of the box standing on `at`
    DemoPoint respawn;
};
// The first box covers the whole landing: 18 plus or minus 4 gives z from 14 to 22, and x runs
// from wall to wall. Each respawn point is half a unit above its surface, so 0.4 + 0.5 = 0.9 on
// the landing. `after` must repeat the name of an existing node exactly.
const Checkpoint kCheckpoints[] = {
    {"cp_landing", "start", {0, 0.4f, 18}, {4, 1.5f, 4}, {0, 0.9f, 15}},
    {"cp_chest", "cp_landing", {0, 0, 32}, {4, 1.5f, 2}, {0, 0.5f, 32}},
};

}  // namespace

void WriteDemoLevelTwo(const std::string& folder)
{
    tools::MaterialInput plain;
    plain.name = "house_plain";
    tools::ResourceWriter models;
    const std::uint32_t material = models.AddMaterial(tools::WriteMaterial(plain));
    std::vector<tools::CollisionTriangle> ground;
    // Joined here at run time because the annex list is a global of another source file, and the
    // order in which globals of different files are initialised is not fixed.
    std::vector<Block> blocks = kBlocks;
    blocks.insert(blocks.end(), kDemoLevelTwoAnnex.begin(), kDemoLevelTwoAnnex.end());
    for (const Block& block : blocks) {
        // One shape feeds both the model and the collision faces, so what is seen and what is
        // solid agree, the annex slope's lowered edge included.
        const tools::MeshInput shape = RoomBlockShape(block);
        const tools::MeshRecordBytes record = tools::WriteMesh(shape);
        // Models are added in the order of `blocks`, which the static objects below rely on. The
        // one material is repeated for each fragment group of the mesh.
        models.AddModel(block.name, -1, models.AddMesh(record.record),
                        std::vector<std::uint32_t>(record.fragmentGroups.size(), material));
        const std::vector<tools::CollisionTriangle> faces = CollisionFaces(shape);
        ground.insert(ground.end(), faces.begin(), faces.end());
    }

    tools::SceneWriter scene;
    scene.SetModelBlock(models.Write());
    const std::array<float, 9> identity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    scene.AddEntity("PlayerStart").String("nodeName", "start").Vector("pos", {0, 0.5f, 0}).Matrix("basis", identity);
    scene.AddEntity("StaticWorldCollision")
        .String("nodeName", "hallway_collision")
        .CollisionMesh("collisionMesh3", std::int32_t(scene.AddCollisionMesh(tools::WriteCollisionMesh(ground))));
    // The index i serves as block and model number alike, so nothing may be added to the model
    // block ahead of the room boxes. The corners are already in level coordinates, which is why
    // each position is zero.
    for (std::int32_t i = 0; i < std::int32_t(blocks.size()); ++i)
        scene.AddEntity("StaticObject")
            .String("nodeName", blocks[i].name)
            .Model("model", i)
            .Matrix("basis", identity)
            .Vector("pos", {0, 0, 0});
    int number = 0;
    for (const auto& at : kCoins)
        scene.AddEntity("Coin")
            .String("nodeName", "coin_" + std::to_string(++number))
            .String("ID", "coin")
            .String("Model name", "Coin")
            .Vector("pos", {at[0], at[1], at[2]})
            .Matrix("basis", identity);
    scene.AddEntity("Pickup")
        .String("nodeName", "level_coin")
        .String("ID", "LevelCoin")
        .String("Model name", "LevelCoin")
        .Vector("pos", {kLevelCoin[0], kLevelCoin[1], kLevelCoin[2]})
        .Matrix("basis", identity);
    for (const Checkpoint& checkpoint : kCheckpoints) {
        // Built around the node's own origin and raised by half its height, so its bottom is at y
        // = 0 and the node's position puts it on the ground.
        const tools::MeshInput box = DemoBox({0, checkpoint.half[1], 0}, checkpoint.half);
        scene.AddEntity("Checkpoint")
            .String("nodeName", checkpoint.name)
            .String("parentNodeName", checkpoint.after)
            .Vector("pos", checkpoint.at)
            .Matrix("basis", identity)
            .CollisionMesh("collisionMesh3",
                           std::int32_t(scene.AddCollisionMesh(tools::WriteCollisionMesh(CollisionFaces(box)))))
            .Matrix("pivotBasis", identity)
            .Vector("pivotPos", checkpoint.respawn);
    }
    // A half turn about the vertical: x and z change sign and y stays.
    const std::array<float, 9> facing_back = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
    for (const Enemy& enemy : kEnemies)
        scene.AddEntity(enemy.node_class)
            .String("nodeName", enemy.name)
            .Vector("pos", {enemy.at[0], enemy.at[1], enemy.at[2]})
            .Matrix("basis", facing_back);
    AddDemoLevelTwoCarryables(scene);
    AddDemoLevelTwoMechanisms(scene);
    AddDemoLevelTwoEnemies(scene);
    // The scene is written only now, after the last node has been added.
    std::vector<DemoFile> files = {{"Level_HoppelHouse_02.lvl.scene", scene.Write()}};
    // Inside this loop `models` is a list of file names and hides the resource writer above. The
    // files must already be in the folder when they are read here.
    for (const auto* models :
         {&kEnemyModels, &kDemoLevelTwoCarryableModels, &kDemoLevelTwoMechanismModels, &kDemoMonsterModels})
        for (const char* model : *models)
            files.push_back({model, tools::ReadFile(folder + "/" + model)});
    PackDemoVolume(folder, "12.vol", std::move(files));
}
