// The test labs: three white chambers in a row, joined by hovering test plates, the last one
// raised behind a glass wall.

#include "levels/campaign/CourseProps.h"
#include "levels/campaign/Courses.h"

// Lays out one course as data: the floor pieces first, then walls and ledges, then what is placed
// on them. The numbers given to CoinRow, CoinArc, CheckpointOn, TriggerOn and AnvilCloudOver count
// the floor pieces from 0, so 3 is the middle chamber at height 1 and 7 the last one at height 3.
// A piece added earlier in the list shifts them all.
const Course kTestOne = {
    "Level_VEXCO_Test_01.lvl.scene",
    "33.vol",
    &kLabs,
    {Floor(-5, 5, 5, -5), Pad(0, -8, 0.5f, 2, 2), Pad(0, -11.5f, 1, 2, 2), Floor(-5, -14, 5, -24, 1),
     Pad(7.5f, -19, 1.5f, 2, 2), Pad(11, -19, 2, 2, 2), Pad(14.5f, -19, 2.5f, 2, 2), Floor(17, -14, 27, -24, 3)},
    {Wall({-5.5f, 0, -5}, {-5, 3, 5}), Wall({-5.5f, 1, -24}, {-5, 4, -14}), Wall({27, 3, -24}, {27.5f, 6, -14}),
     Wall({-5, 1, -24.5f}, {5, 4, -24}), Ledge(0, -19, 4.5f), Ledge(22, -10, 5.5f)},
    {CoinRow(0),
     CoinArc(0),
     CoinArc(1),
     CoinArc(2),
     CoinRow(3, 5),
     CheckpointOn(3),
     CoinArc(3),
     CoinArc(4),
     CoinArc(5),
     CoinArc(6),
     CoinRow(7, 4),
     CoinAt({0, 5, -19}, "gold coin"),
     CoinAt({22, 6, -10}, "gold coin"),
     CoinAt({4.5f, 1.5f, -23.5f}),
     EmitterAt({0, 2, 0}),
     EmitterAt({22, 4, -19}),
     HumAt({0, 2, -19}),
     TriggerOn(7, "Lab_Door"),
     EnemyAt("Robot", {3, 1, -22}),
     TutorialAt({3.5f, 0, 3.5f}, "TUT_PIT"),
     TriggerOn(3, "Lab_Anvils"),
     AnvilCloudOver(3, "Lab_Anvils"),
     ShrinkerAt({24, 3, -22}),
     DuctsBetween({25.5f, 3, -16}, true, {-3.5f, 1, -16}, true)},
};
