// The ghost ship's hold: down the hatch ramps deck by deck, across the floating planks of the
// flooded bilge and up to the captain's cabin.

#include "levels/campaign/CourseProps.h"
#include "levels/campaign/Courses.h"

// The props name path pieces by their place in the first list, from 0 to 12, so inserting a piece
// shifts every later number. The ramps end at the heights of the floors they join, 8 to 5.5 and
// 5.5 to 3. Props given by point repeat their floor's height: the Gorvane head's points use the
// last floor's 3.2, which makes it hover at 7.2. Raising a floor means raising those points too.
const Course kGhostShipTwo = {
    "Level_GhostShip_02.lvl.scene",
    "42.vol",
    &kGhostShip,
    {Floor(-4, 4, 4, -2, 8), RampX(4, 12, -2, 2, 8, 5.5f), Floor(12, 4, 18, -6, 5.5f), RampZ(14, 18, -6, -14, 5.5f, 3),
     Floor(10, -14, 18, -20, 3), Pad(7, -17, 2.2f, 2, 3), Pad(3.5f, -17, 1.8f, 2, 3), Pad(0, -17, 1.4f, 2, 3),
     Pad(-3.5f, -17, 1, 2, 3), Floor(-12, -12, -5, -22, 1), Pad(-8.5f, -25, 1.8f, 3, 2), Pad(-8.5f, -28.5f, 2.6f, 3, 2),
     Floor(-13, -30, -4, -38, 3.2f)},
    {Wall({-4.5f, 8, -2}, {-4, 11, 4}), Wall({18, 5.5f, -6}, {18.5f, 8, 4}), Ledge(14, -10, 8), Ledge(0, -13, 4.5f)},
    {CoinRow(0),
     CoinRow(1),
     CoinRow(2),
     CheckpointOn(4),
     CoinArc(4),
     CoinArc(5),
     CoinArc(6),
     CoinArc(7),
     CoinArc(8),
     CheckpointOn(9),
     CoinRow(9),
     CoinArc(9),
     CoinArc(10),
     CoinArc(11),
     CoinRow(12, 4),
     CoinAt({14, 8.5f, -10}, "gold coin"),
     CoinAt({0, 5, -13}, "gold coin"),
     CoinAt({-11.5f, 1.5f, -21.5f}),
     EmitterAt({0, 2, -17}),
     HumAt({0, 2, -17}),
     CrateAt({15, 5.5f, 2}),
     CannonAt({17, 5.5f, 2}, false),
     ItemAt("pickup_cannonball", {13.5f, 5.5f, 2}),
     ItemAt("pickup_cannonball", {-6, 3.2f, -31}),
     EnemyAt("Ghost", {-10, 1, -20}),
     GorvaneHeadAt({-12, 3.2f, -37}, {-5, 3.2f, -37}, {-8.5f, 3.2f, -31})},
};
