// The ghost ship's deck: from the gangplank along the deck between the masts, up the rigging's
// platforms in a square round the mainmast and down the yard arm's slope to the forecastle.

#include "levels/campaign/Courses.h"

const Course kGhostShipOne = {
    "Level_GhostShip_01.lvl.scene",
    "41.vol",
    &kGhostShip,
    {RampZ(-1.5f, 1.5f, 14, 6, 0, 2), Floor(-5, 6, 5, -14, 2), Pad(0, -16.5f, 3), Pad(0, -21, 4), Pad(4.5f, -21, 5),
     Pad(4.5f, -16.5f, 6), Pad(4.5f, -11.5f, 7, 3, 4), RampX(6, 12, -13, -10, 7, 4.5f),
     Floor(12, -7.5f, 19, -17.5f, 4.5f)},
    {Wall({-3.5f, 2, -1}, {-2.5f, 10, 0}), Wall({2.5f, 2, -8}, {3.5f, 10, -7}), Wall({-5.5f, 2, -14}, {-5, 3, 6}),
     Wall({5, 2, -6}, {5.5f, 3, 6}), Ledge(0, -10, 10.5f, 1.5f, 1.5f), Ledge(13, 0, 8)},
    {CoinRow(0),
     CoinRow(1, 6),
     CheckpointOn(1),
     CoinArc(1),
     CoinArc(2),
     CoinArc(3),
     CoinArc(4),
     CoinArc(5),
     CheckpointOn(6),
     CoinRow(6),
     CoinRow(7),
     CoinRow(8, 4),
     CoinAt({0, 11, -10}, "gold coin"),
     CoinAt({13, 8.5f, 0}, "gold coin"),
     CoinAt({-4.5f, 2.5f, 5.5f}),
     EmitterAt({0, 8, -10}),
     HumAt({0, 3, -4}),
     CrateAt({-3, 2, 3}),
     CrateAt({3, 2, -3}),
     ZoomAt({0, 8, -10}, 2.5f),
     CannonAt({-4, 2, 3}, true),
     ItemAt("pickup_cannonball", {3, 2, 3})},
};
