// The robot hall: a long hall with two raised walkways down its sides.

#include "levels/campaign/Courses.h"

const Course kTestBoss = {
    "Level_VEXCO_Test_Boss.lvl.scene",
    "35.vol",
    &kLabs,
    {Floor(-10, 16, 10, -16), Pad(-8, 0, 1.5f, 3, 20), Pad(8, 0, 1.5f, 3, 20)},
    {Wall({-10.5f, 0, -16}, {-10, 5, 16}), Wall({10, 0, -16}, {10.5f, 5, 16}), Wall({-10, 0, -16.5f}, {10, 5, -16})},
    {CoinRow(1, 6), CoinRow(2, 6), EmitterAt({0, 1, -14}, "Full_Object_Interact_Const"), HumAt({0, 1, 0})},
    true,
};
