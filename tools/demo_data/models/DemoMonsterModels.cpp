/*
 * Describes the small enemies as tables of coloured blocks and clips and turns each into a model
 * file. Monsters builds the table, Spheres derives the collision spheres from a monster's height,
 * and DemoEnemy combines both into the bytes that are saved. The file names are listed a second
 * time in kDemoMonsterModels, so a monster added, renamed or removed in the table needs the same
 * change there.
 */
#include "models/DemoMonsterModels.h"

#include "files/Files.h"
#include "models/DemoEnemyFigure.h"

namespace {

using Block = DemoEnemyBlock;
using Clip = DemoEnemyClip;

// The spheres of the mask 0x1FC about a figure of the height, centred on its middle.
std::vector<DemoEnemySphere> Spheres(float height, float radius)
{
    // The figures stand on y = 0, so half the height is the middle. The radius does not follow the
    // height: with 0.6, the ghost's Reaction sphere spans 0.2 to 1.4, while the bomb's, centred at
    // 0.25, reaches from -0.35 to 0.85.
    const float middle = height / 2;
    return {
        {"ColSphere1_Reaction", {0, middle, 0}, radius},      {"ColSphere1_Touch", {0, middle, 0}, radius * 0.9f},
        {"ColSphere1_Action", {0, middle, 0.3f}, radius},     {"ColSphere1_Hit", {0, middle, 0.2f}, radius},
        {"ColSphere1_Shield", {0, middle, 0}, radius * 0.8f}, {"ColSphere1_AltReaction", {0, middle, 0}, radius},
    };
}

struct Monster {
    const char* name;
    std::vector<Block> blocks;
    // Entered by hand as the top of the highest block; nothing computes it from the blocks. Change
    // both together, or the spheres no longer sit on the figure's middle.
    float height;
    std::vector<Clip> clips;
};

std::vector<Monster> Monsters()
{
    const DemoColour cheese = {0.95f, 0.8f, 0.2f, 1}, teeth = {1, 1, 0.95f, 1};
    const DemoColour red = {0.85f, 0.15f, 0.12f, 1}, purple = {0.5f, 0.2f, 0.7f, 1}, bone = {0.9f, 0.88f, 0.8f, 1};
    const DemoColour mist = {0.75f, 0.85f, 1, 1}, green = {0.4f, 0.75f, 0.35f, 1}, dark = {0.15f, 0.15f, 0.18f, 1};
    const DemoColour chrome = {0.7f, 0.72f, 0.78f, 1}, orange = {0.95f, 0.5f, 0.15f, 1}, iron = {0.3f, 0.3f, 0.32f, 1};
    // Shared by the two juicers and the skull, each of which gets its own copy, so a change here
    // alters all three.
    const std::vector<Clip> walker = {
        {"Idle", 60, 0.02f, 0.05f}, {"Move", 30, 0.08f, 0.1f}, {"GetHit", 30, -0.2f, 0.4f}};
    // Builds the same jug, lid and front strip for either juicer, with only the body colour passed
    // in. It captures the colours by reference, which holds because it is called only before
    // Monsters returns.
    const auto juicer = [&](const DemoColour& body) {
        return std::vector<Block>{{{-0.35f, 0, -0.35f}, {0.35f, 0.9f, 0.35f}, body},
                                  {{-0.1f, 0.9f, -0.1f}, {0.1f, 1.2f, 0.1f}, green},
                                  {{-0.2f, 0.5f, 0.35f}, {0.2f, 0.6f, 0.45f}, dark}};
    };
    return {
        {"Cheese_Chomper",
         {{{-0.45f, 0, -0.45f}, {0.45f, 0.7f, 0.45f}, cheese}, {{-0.3f, 0.3f, 0.45f}, {0.3f, 0.4f, 0.55f}, teeth}},
         0.7f,
         {{"Move", 30, 0.1f, 0.2f}, {"Death", 40, -0.3f, 1.5f}}},
        {"MOVEX_Juicer_Red", juicer(red), 1.2f, walker},
        {"MOVEX_Juicer_Purple", juicer(purple), 1.2f, walker},
        {"Skull",
         {{{-0.35f, 0.2f, -0.35f}, {0.35f, 0.8f, 0.35f}, bone}, {{-0.25f, 0, -0.2f}, {0.25f, 0.2f, 0.35f}, bone}},
         0.8f,
         walker},
        {"Creepy_Ghost",
         {{{-0.4f, 0.3f, -0.3f}, {0.4f, 1.6f, 0.3f}, mist}, {{-0.25f, 1.1f, 0.3f}, {0.25f, 1.25f, 0.35f}, dark}},
         1.6f,
         {{"Idle", 60, 0.15f, 0.1f}, {"FadeIn", 30, 0.3f, 0}, {"FadeOut", 30, -0.3f, 0}}},
        {"Discombobulated_Gorvane_Head",
         {{{-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, green}, {{-0.3f, 0.55f, 0.5f}, {0.3f, 0.7f, 0.6f}, dark}},
         1.0f,
         {{"Idle", 60, 0.1f, 0.1f},
          {"Dizzy", 30, 0.05f, 0.8f},
          {"GetHit", 40, -0.3f, 0.5f},
          {"FadeIn", 30, 0.3f, 0},
          {"FadeOut", 30, -0.3f, 0}}},
        {"Vacuum_Base",
         {{{-0.8f, 0, -0.8f}, {0.8f, 0.3f, 0.8f}, chrome}, {{-0.6f, 0.3f, -0.6f}, {0.6f, 1.2f, -0.4f}, chrome}},
         1.2f,
         {{"Close", 30, -0.1f, 0}, {"Open", 30, 0.1f, 0}}},
        {"MOVEX_Vacuum",
         {{{-0.4f, 0, -0.5f}, {0.4f, 0.5f, 0.4f}, orange},
          {{-0.1f, 0.5f, -0.1f}, {0.1f, 1.0f, 0.1f}, chrome},
          {{-0.3f, 0, 0.4f}, {0.3f, 0.15f, 0.6f}, dark}},
         1.0f,
         {{"Idle", 60, 0.02f, 0.05f},
          {"Startle", 30, 0.3f, 0},
          {"Spawn", 30, 0.2f, 0.3f},
          {"Move", 30, 0.05f, 0.1f},
          {"GetHit", 30, -0.2f, 0.5f}}},
        {"MOVEX_Bomb_Toaster",
         {{{-0.45f, 0, -0.3f}, {0.45f, 0.7f, 0.3f}, chrome},
          {{-0.3f, 0.7f, -0.15f}, {-0.05f, 0.8f, 0.15f}, dark},
          {{0.05f, 0.7f, -0.15f}, {0.3f, 0.8f, 0.15f}, dark}},
         0.8f,
         {{"Idle", 60, 0.02f, 0}, {"Move", 60, 0.05f, 0}, {"GetHit", 30, -0.2f, 0.4f}}},
        {"Bomb",
         {{{-0.25f, 0, -0.25f}, {0.25f, 0.5f, 0.25f}, iron}},
         0.5f,
         {{"Idle", 30, 0.05f, 0}, {"Explode", 20, 0.3f, 1}}},
        {"Cannon_Rider",
         {{{-0.5f, 0, -0.5f}, {0.5f, 0.6f, 0.5f}, iron},
          {{-0.15f, 0.6f, -0.15f}, {0.15f, 1.6f, 0.15f}, red},
          {{-0.12f, 0.9f, 0.15f}, {0.12f, 1.1f, 0.9f}, iron}},
         1.6f,
         {{"Fire", 40, -0.1f, 0}, {"FadeIn", 30, 0.4f, 0}, {"FadeOut", 30, -0.4f, 0}}},
    };
}

}  // namespace

// Matches the names in Monsters with ".model" added. It is filled during static initialisation, so
// initialisers of globals in other source files must not rely on it being ready.
const std::vector<const char*> kDemoMonsterModels = {
    "Cheese_Chomper.model", "MOVEX_Juicer_Red.model", "MOVEX_Juicer_Purple.model",
    "Skull.model",          "Creepy_Ghost.model",     "Discombobulated_Gorvane_Head.model",
    "Vacuum_Base.model",    "MOVEX_Vacuum.model",     "MOVEX_Bomb_Toaster.model",
    "Bomb.model",           "Cannon_Rider.model"};

// The monster's name serves both as the file name and as the name handed to DemoEnemy. Files are
// replaced one at a time, so an exception part way leaves the earlier ones already written.
void WriteDemoMonsterModels(const std::string& folder)
{
    for (const Monster& monster : Monsters())
        tools::ReplaceFile(folder + "/" + monster.name + ".model",
                           DemoEnemy(monster.name, monster.blocks, Spheres(monster.height, 0.6f), monster.clips));
}
