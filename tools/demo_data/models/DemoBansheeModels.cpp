/*
 * Builds two ghosts out of coloured blocks and writes each as a model file of its own. The blocks,
 * collision spheres and clip figures are plain tables, which DemoEnemy turns into the bytes that
 * tools::ReplaceFile stores. The two writes share only the folder, so neither depends on the
 * other.
 */
#include "models/DemoBansheeModels.h"

#include "files/Files.h"
#include "models/DemoEnemyFigure.h"

// These repeat the file names written below and have to change with them.
const std::vector<const char*> kDemoBansheeModels = {"Banshee.model", "Gorvane.model"};

void WriteDemoBansheeModels(const std::string& folder)
{
    const DemoColour gown = {0.78f, 0.86f, 0.95f, 1}, pale = {0.92f, 0.95f, 1, 1}, hair = {0.35f, 0.4f, 0.5f, 1};
    const DemoColour coat = {0.16f, 0.2f, 0.24f, 1}, ghostly = {0.55f, 0.85f, 0.7f, 1}, gold = {0.85f, 0.7f, 0.25f, 1};
    // She hovers: the gown's hem is off the ground.
    const std::vector<DemoEnemyBlock> banshee = {
        {{-0.55f, 0.3f, -0.45f}, {0.55f, 1.1f, 0.45f}, gown},  {{-0.35f, 1.1f, -0.3f}, {0.35f, 1.8f, 0.3f}, gown},
        {{-0.8f, 1.4f, -0.1f}, {0.8f, 1.55f, 0.1f}, pale},     {{-0.22f, 1.8f, -0.22f}, {0.22f, 2.25f, 0.22f}, pale},
        {{-0.26f, 1.95f, -0.3f}, {0.26f, 2.35f, -0.1f}, hair},
    };
    // Both share a centre 1.2 up, and the reaction sphere reaches 0.1 further out than the touch
    // sphere.
    const std::vector<DemoEnemySphere> spheres = {
        {"ColSphere1_Reaction", {0, 1.2f, 0}, 0.8f},
        {"ColSphere1_Touch", {0, 1.2f, 0}, 0.7f},
    };
    tools::ReplaceFile(
        folder + "/Banshee.model",
        DemoEnemy("Banshee", banshee, spheres,
                  {{"Idle", 60, 0.15f, 0.1f}, {"Trap", 90, -0.3f, 1.2f}, {"Captured", 60, 0.05f, 0.3f}}));

    // Unlike the banshee he stands on the ground: his coat starts at height 0.
    const std::vector<DemoEnemyBlock> captain = {
        {{-0.4f, 0, -0.3f}, {0.4f, 1.2f, 0.3f}, coat},       {{-0.65f, 0.8f, -0.12f}, {0.65f, 1.0f, 0.12f}, coat},
        {{-0.2f, 1.2f, -0.2f}, {0.2f, 1.6f, 0.2f}, ghostly}, {{-0.4f, 1.6f, -0.35f}, {0.4f, 1.7f, 0.35f}, coat},
        {{-0.2f, 1.7f, -0.2f}, {0.2f, 1.9f, 0.2f}, coat},    {{-0.42f, 0.6f, 0.3f}, {0.42f, 0.68f, 0.34f}, gold},
    };
    // The empty sphere list leaves his rig with the bone "Root" alone.
    tools::ReplaceFile(
        folder + "/Gorvane.model",
        DemoEnemy("Gorvane", captain, {},
                  {{"Idle", 60, 0.05f, 0.15f}, {"Captured", 80, -0.2f, 0.9f}, {"Captured_Idle", 60, 0.03f, 0.2f}}));
}
