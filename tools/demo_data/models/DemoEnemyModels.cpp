#include "models/DemoEnemyModels.h"

#include <cstdint>
#include <vector>

#include "files/Files.h"
#include "models/DemoEnemyFigure.h"

namespace {

using Block = DemoEnemyBlock;
using Sphere = DemoEnemySphere;
using Clip = DemoEnemyClip;

// A person 1.8 tall facing +z: legs, body, head and arms reaching forward.
std::vector<Block> Person(const DemoColour& suit, const DemoColour& skin)
{
    return {
        {{-0.25f, 0, -0.12f}, {-0.05f, 0.8f, 0.12f}, suit},   {{0.05f, 0, -0.12f}, {0.25f, 0.8f, 0.12f}, suit},
        {{-0.3f, 0.8f, -0.16f}, {0.3f, 1.45f, 0.16f}, suit},  {{-0.14f, 1.45f, -0.14f}, {0.14f, 1.8f, 0.14f}, skin},
        {{-0.42f, 1.2f, -0.08f}, {-0.3f, 1.35f, 0.5f}, suit}, {{0.3f, 1.2f, -0.08f}, {0.42f, 1.35f, 0.5f}, suit},
    };
}

const std::vector<Sphere> kPersonSpheres = {
    {"Dummy001", {0, 0.3f, 0.55f}, 1},
    {"ColSphere1_Reaction", {0, 0.9f, 0}, 0.6f},
    {"ColSphere1_Touch", {0, 0.9f, 0}, 0.55f},
    {"ColSphere1_Action", {0, 1.2f, 0.4f}, 0.4f},
    {"ColSphere1_Hit", {0, 1.2f, 0.45f}, 0.45f},
    {"ColSphere1_Shield", {0, 1.2f, 0.2f}, 0.5f},
    {"ColSphere1_AltReaction", {0, 0.9f, 0}, 0.6f},
    // Ahead of the walking body, so that a body it bumps into touches it first.
    {"ColSphere1_World", {0, 0.5f, 1.3f}, 0.5f},
};

const std::vector<Clip> kPersonClips = {
    {"Idle", 120, 0.02f, 0.05f},  {"Walk", 30, 0.08f, 0.1f},      {"GetHit", 40, -0.3f, 0.3f},
    {"Recover", 45, 0.05f, 0.2f}, {"Dizzy", 60, 0.03f, 0.6f},     {"HitWall", 20, -0.15f, 0.1f},
    {"Hug", 30, 0.02f, 0},        {"Hug_Intro", 90, 0.1f, 0.05f}, {"Hug_Outro", 40, 0.05f, 0.1f},
    {"Alert", 40, 0.2f, 0.15f},
};

std::vector<std::uint8_t> Robot()
{
    const DemoColour metal = {0.6f, 0.62f, 0.66f, 1}, eye = {1, 0.2f, 0.15f, 1};
    const std::vector<Block> blocks = {
        {{-0.3f, 0, -0.3f}, {0.3f, 0.15f, 0.3f}, metal},
        {{-0.08f, 0.15f, -0.08f}, {0.08f, 0.7f, 0.08f}, metal},
        {{-0.3f, 0.7f, -0.3f}, {0.3f, 1.1f, 0.3f}, metal},
        {{-0.06f, 0.85f, 0.3f}, {0.06f, 0.95f, 0.7f}, eye},
    };
    const std::vector<Sphere> spheres = {
        {"ColSphere1_Reaction", {0, 0.7f, 0}, 0.6f},  {"ColSphere1_Touch", {0, 0.7f, 0}, 0.55f},
        {"ColSphere1_Action", {0, 0.9f, 0.3f}, 0.4f}, {"ColSphere1_Hit", {0, 0.9f, 0.3f}, 0.4f},
        {"ColSphere1_Shield", {0, 0.9f, 0}, 0.5f},
    };
    const std::vector<Clip> clips = {
        {"Idle", 120, 0.01f, 0}, {"Move", 60, 0.02f, 0.02f},   {"Fire_Intro", 20, 0.05f, 0},
        {"Fire", 30, -0.05f, 0}, {"Fire_Outro", 20, 0.03f, 0}, {"GetHit", 40, -0.2f, 0.4f},
    };
    return DemoEnemy("Robot_Sentry", blocks, spheres, clips);
}

// The arena boss, 6 high and facing +z, with its glowing weak point low on a plate before its
// feet, where the avatar's blows reach it.
std::vector<std::uint8_t> GiantRobot()
{
    const DemoColour metal = {0.5f, 0.52f, 0.58f, 1}, dark = {0.25f, 0.26f, 0.3f, 1}, eye = {1, 0.2f, 0.15f, 1},
                     core = {1, 0.85f, 0.2f, 1};
    const std::vector<Block> blocks = {
        {{-1.6f, 0, -0.6f}, {-0.8f, 2.5f, 0.6f}, dark},
        {{0.8f, 0, -0.6f}, {1.6f, 2.5f, 0.6f}, dark},
        {{-2, 2.5f, -1}, {2, 5.2f, 1}, metal},
        {{-0.8f, 5.2f, -0.7f}, {0.8f, 6, 0.7f}, metal},
        {{-0.5f, 5.5f, 0.7f}, {0.5f, 5.75f, 0.8f}, eye},
        {{-2.8f, 3, -0.4f}, {-2, 4.8f, 0.4f}, dark},
        {{2, 3, -0.4f}, {2.8f, 4.8f, 0.4f}, dark},
        {{-0.8f, 0.3f, 0.6f}, {0.8f, 0.6f, 2.2f}, dark},
        {{-0.45f, 0.6f, 1.1f}, {0.45f, 1.3f, 1.8f}, core},
    };
    // The world sphere round its legs keeps the avatar out of its body but within a blow of the
    // weak point.
    const std::vector<Sphere> spheres = {
        {"ColSphere1_Reaction", {0, 1.0f, 1.6f}, 0.8f},
        {"ColSphere1_Touch", {0, 1.0f, 1.5f}, 0.65f},
        {"ColSphere1_World", {0, 0.5f, 0}, 2.4f},
    };
    const std::vector<Clip> clips = {
        {"Panic", 60, 0.3f, 0.3f},          {"Idle", 120, 0.05f, 0},        {"Attack_Left", 90, 0.2f, 0.6f},
        {"Attack_Right", 90, 0.2f, -0.6f},  {"Resting_Up", 30, -0.3f, 0},   {"Resting_Up_Idle", 60, 0.05f, 0},
        {"Resting_Down", 30, 0.3f, 0},      {"Panic_Back", 30, 0.2f, 0.2f}, {"Panic_Back_Idle", 60, 0.1f, 0.4f},
        {"Panic_Forward", 30, 0.2f, -0.2f}, {"GetHit", 20, -0.2f, 0.15f},   {"Death", 60, -0.8f, 0.5f},
    };
    return DemoEnemy("Giant_Robot_Worker", blocks, spheres, clips);
}

// A hovering fan facing +z: a housing on a short stem with its blades toward the front. It carries
// only the spheres it reacts with: the reaction sphere that takes blows and the hit sphere that
// pushes the avatar.
std::vector<std::uint8_t> Fan()
{
    const DemoColour housing = {0.3f, 0.55f, 0.75f, 1}, blade = {0.85f, 0.88f, 0.9f, 1};
    const std::vector<Block> blocks = {
        {{-0.05f, 0.1f, -0.05f}, {0.05f, 0.4f, 0.05f}, housing},
        {{-0.45f, 0.4f, -0.25f}, {0.45f, 1.1f, 0.15f}, housing},
        {{-0.4f, 0.7f, 0.15f}, {0.4f, 0.8f, 0.22f}, blade},
        {{-0.05f, 0.35f, 0.15f}, {0.05f, 1.15f, 0.22f}, blade},
    };
    const std::vector<Sphere> spheres = {
        {"ColSphere1_Reaction", {0, 0.75f, 0}, 0.55f},
        {"ColSphere1_Hit", {0, 0.75f, 0.2f}, 0.5f},
    };
    const std::vector<Clip> clips = {{"Idle", 60, 0.02f, 0}, {"Move", 30, 0.05f, 0.05f}, {"GetHit", 40, -0.4f, 0.5f}};
    return DemoEnemy("MOVEX_Fan", blocks, spheres, clips);
}

}  // namespace

void WriteDemoEnemyModels(const std::string& folder)
{
    const DemoColour skin = {0.9f, 0.72f, 0.58f, 1};
    tools::ReplaceFile(folder + "/FBI_Agent.model",
                       DemoEnemy("FBI_Agent", Person({0.12f, 0.12f, 0.15f, 1}, skin), kPersonSpheres, kPersonClips));
    tools::ReplaceFile(folder + "/Mall_Cop.model",
                       DemoEnemy("Mall_Cop", Person({0.2f, 0.3f, 0.65f, 1}, skin), kPersonSpheres, kPersonClips));
    tools::ReplaceFile(folder + "/Boss_Agent.model",
                       DemoEnemy("Boss_Agent", Person({0.45f, 0.45f, 0.48f, 1}, skin), kPersonSpheres, kPersonClips));
    tools::ReplaceFile(folder + "/Robot_Sentry.model", Robot());
    tools::ReplaceFile(folder + "/Giant_Robot_Worker.model", GiantRobot());
    tools::ReplaceFile(folder + "/MOVEX_Fan.model", Fan());
}
