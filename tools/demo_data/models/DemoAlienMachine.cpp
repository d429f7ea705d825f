/*
 * Builds the alien machine from a list of coloured boxes, two hit spheres and three clips, and
 * writes the result as one model file, replacing an earlier one.
 */
#include "models/DemoAlienMachine.h"

#include "files/Files.h"
#include "models/DemoEnemyFigure.h"

void WriteDemoAlienMachine(const std::string& folder)
{
    const DemoColour hull = {0.35f, 0.4f, 0.45f, 1}, dark = {0.15f, 0.17f, 0.2f, 1}, core = {0.3f, 1, 0.45f, 1},
                     light = {0.75f, 1, 0.8f, 1};
    const std::vector<DemoEnemyBlock> blocks = {
        {{-2.5f, 0, -1.5f}, {2.5f, 1.2f, 1.5f}, dark},    {{-2.5f, 1.2f, -1.5f}, {-1.8f, 6.5f, 1.5f}, hull},
        {{1.8f, 1.2f, -1.5f}, {2.5f, 6.5f, 1.5f}, hull},  {{-1.8f, 1.2f, -1.5f}, {1.8f, 5.2f, -0.6f}, hull},
        {{-2.5f, 6.5f, -1.5f}, {2.5f, 7.2f, 1.5f}, dark}, {{-0.45f, 5.6f, -0.5f}, {0.45f, 6.5f, 0.4f}, core},
        {{-0.1f, 7.2f, -0.1f}, {0.1f, 8.4f, 0.1f}, hull}, {{-0.25f, 8.4f, -0.25f}, {0.25f, 8.7f, 0.25f}, light},
        {{-1.2f, 0.5f, 1.5f}, {1.2f, 0.9f, 1.6f}, light},
    };
    // Both spheres are centred at 6.05, the middle of the core's 5.6 to 6.5, so a core that is
    // moved needs its spheres moved with it.
    const std::vector<DemoEnemySphere> spheres = {
        {"ColSphere1_Reaction", {0, 6.05f, 0}, 0.8f},
        {"ColSphere1_Touch", {0, 6.05f, 0}, 0.75f},
    };
    const std::vector<DemoEnemyClip> clips = {
        {"Idle", 120, 0.05f, 0}, {"GetHit", 20, -0.15f, 0.1f}, {"Death", 60, -0.6f, 0.3f}};
    tools::ReplaceFile(folder + "/Alien_Machine.model", DemoEnemy("Alien_Machine", blocks, spheres, clips));
}
