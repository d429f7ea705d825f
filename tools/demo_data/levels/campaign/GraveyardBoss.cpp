// The graveyard's barrow: a round hollow ringed by standing stones, with a ledge beyond one of
// them that catches the level coin. Four crystal totems stand round the hollow and four crystals
// lie between them; the banshee waits on the barrow's mound, the captain appears beside her when
// every totem holds its crystal.

#include <string>

#include "levels/campaign/Courses.h"
#include "models/DemoBansheeModels.h"

namespace {

CourseLine GorvaneBanshee()
{
    return [](CourseBuild& build) {
        build.Add("Boss Gorvane Banshee", {0, 0, -8});
        const DemoPoint totems[] = {{-6, 0, -4}, {6, 0, -4}, {6, 0, 6}, {-6, 0, 6}};
        for (int i = 0; i < 4; ++i)
            build.scene.AddEntity("") =
                Placed("Reference Node", totems[i]).String("nodeName", "CrystalTotem00" + std::to_string(i + 1));
        const std::pair<const char*, DemoPoint> markers[] = {{"Banshee_Spawn", {-1.5f, 1, -8}},
                                                             {"Gorvane_Spawn", {1.5f, 1, -8}},
                                                             {"Camera_Center", {0, 0, -2}},
                                                             {"Waypoint", {0, 0, 2}}};
        for (const auto& [name, at] : markers)
            build.scene.AddEntity("") = Placed("Reference Node", at).String("nodeName", name);
        for (const char* model : kDemoBansheeModels)
            build.Pack(model);
        build.Pack("CrystalTotem.model");
        build.Pack("LevelCoin.model");
    };
}

}  // namespace

const Course kGraveyardBoss = {
    "Level_Graveyard_Boss.lvl.scene",
    "46.vol",
    &kGraveyard,
    {Floor(-13, 13, 13, -13), Pad(0, -8, 1, 6, 3)},
    {Wall({-11, 0, -11}, {-10, 3.5f, -10}), Wall({10, 0, -11}, {11, 3.5f, -10}), Wall({-11, 0, 10}, {-10, 3.5f, 11}),
     Wall({10, 0, 10}, {11, 3.5f, 11}), Floor(13, 11, 18, 18)},
    {CoinRow(1), CoinRow(0, 6), EmitterAt({0, 2, 0}), HumAt({0, 1, 0}), GorvaneBanshee(),
     ItemAt("pickup_crystal_red", {-3, 0, 9}), ItemAt("pickup_crystal_green", {3, 0, 9}),
     ItemAt("pickup_crystal_blue", {-9, 0, 0}), ItemAt("pickup_crystal_yellow", {9, 0, 0})},
    true,
};
