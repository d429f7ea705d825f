// The ghost ship's quarterdeck: a wide deck with the wheel's platform at its stern, where the
// banshee hovers, and a small deck behind it that catches the level coin she throws out. Loading
// the cannon on the deck closes it, which locks the player's control; standing at its breech
// springs the banshee's trap two seconds later.

#include "levels/campaign/Courses.h"
#include "models/DemoBansheeModels.h"

namespace {

CourseLine Banshee()
{
    return [](CourseBuild& build) {
        build.Add("Boss Banshee", {0, 1.5f, -11});
        build.scene.AddEntity("") = Placed("Reference Node", {0, 0, -5}).String("nodeName", "Camera_Center");
        build.scene.AddEntity("") = Placed("Reference Node", {0, 0, -3}).String("nodeName", "Waypoint");
        for (const char* model : kDemoBansheeModels)
            build.Pack(model);
        build.Pack("LevelCoin.model");
    };
}

// Where the avatar stands to load the cannon at (6, 0, -3); the trap waits two seconds, for the
// cannon to close first.
CourseLine TrapAtTheBreech()
{
    return [](CourseBuild& build) {
        build.Add("Trigger Zone", {6, 0, -0.9f})
            .CollisionMesh("collisionMesh3", build.Volume({1.5f, 1.5f, 1.3f}))
            .String("Event", "GLOBAL_Trap Banshee!2");
    };
}

}  // namespace

const Course kGhostShipBoss = {
    "Level_Ghostship_Boss.lvl.scene",
    "43.vol",
    &kGhostShip,
    {Floor(-9, 14, 9, -14), Pad(0, -11, 1.5f, 10, 4)},
    {Wall({-9.5f, 0, -14}, {-9, 1.5f, 14}), Wall({9, 0, -14}, {9.5f, 1.5f, 14}), Wall({-0.5f, 0, 2}, {0.5f, 9, 3}),
     Floor(-4, -14, 4, -18), Wall({-4.5f, 0, -18.5f}, {4.5f, 1.5f, -18}), Wall({-4.5f, 0, -18}, {-4, 1.5f, -14}),
     Wall({4, 0, -18}, {4.5f, 1.5f, -14})},
    {CoinRow(1, 6), CoinRow(0, 5), EmitterAt({0, 2, 0}), HumAt({0, 1, 0}), Banshee(), CannonAt({6, 0, -3}, false),
     ItemAt("pickup_cannonball", {6, 0, 5}), TrapAtTheBreech()},
    true,
};
