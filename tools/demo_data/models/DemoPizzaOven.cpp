/*
 * Builds the oven as blocks, hit spheres and clips handed to DemoEnemy, and the pizza as two
 * joined discs in a plain shape model without a rig. The two files are written independently, but
 * the oven's mouth and spheres are placed around the height at which pizzas leave.
 */
#include "models/DemoPizzaOven.h"

#include <vector>

#include "files/Files.h"
#include "models/DemoEnemyFigure.h"
#include "models/DemoShapes.h"

namespace {

// The pizzas leave 2.3 above the oven's feet, through its mouth, toward +x to +z; its weak point, a
// glowing tray at its front left corner, stays clear of their way.
std::vector<std::uint8_t> Oven()
{
    const DemoColour brick = {0.7f, 0.32f, 0.22f, 1}, soot = {0.15f, 0.12f, 0.1f, 1}, glow = {1, 0.55f, 0.1f, 1},
                     tray = {0.55f, 0.55f, 0.58f, 1};
    const std::vector<DemoEnemyBlock> blocks = {
        {{-1.6f, 0, -1.4f}, {1.6f, 1.7f, 1.2f}, brick},    {{-1.5f, 1.7f, -1.3f}, {1.5f, 3.0f, 0.9f}, brick},
        {{-0.9f, 1.9f, 0.9f}, {0.9f, 2.7f, 1.0f}, soot},   {{-0.7f, 2.0f, 1.0f}, {0.7f, 2.5f, 1.05f}, glow},
        {{-0.4f, 3.0f, -0.9f}, {0.4f, 4.2f, -0.3f}, soot}, {{-0.9f, 0.3f, 1.2f}, {0.9f, 0.5f, 2.2f}, tray},
    };
    const std::vector<DemoEnemySphere> spheres = {
        {"ColSphere1_Reaction", {-1.4f, 0.9f, 1.5f}, 0.65f},
        {"ColSphere1_Touch", {-1.4f, 0.9f, 1.5f}, 0.6f},
    };
    const std::vector<DemoEnemyClip> clips = {
        {"Idle", 120, 0.03f, 0},      {"GetHit", 20, -0.2f, 0.15f}, {"Attack_01", 60, 0.1f, 0.1f},
        {"Attack_Fire", 45, 0.3f, 0}, {"Angry", 40, 0.25f, 0.3f},   {"Death", 60, -0.6f, 0.4f},
    };
    return DemoEnemy("Pizza_Oven", blocks, spheres, clips);
}

std::vector<std::uint8_t> Pizza()
{
    tools::MaterialInput material;
    material.name = "pizza";
    // The topping spans y 0.02 to 0.04 and the base ends at 0.03, so it is half sunk and shows
    // 0.01 above the crust.
    const tools::MeshInput pizza = JoinShapes({ShadedCylinder({0, 0, 0}, 1, 0.3f, 0.03f, {0.95f, 0.75f, 0.3f, 1}),
                                               ShadedCylinder({0, 0.03f, 0}, 1, 0.25f, 0.01f, {0.85f, 0.2f, 0.1f, 1})});
    return ShapeModel("Pizza", pizza, material);
}

}  // namespace

void WriteDemoPizzaOven(const std::string& folder)
{
    tools::ReplaceFile(folder + "/Pizza_Oven.model", Oven());
    tools::ReplaceFile(folder + "/Pizza.model", Pizza());
}
