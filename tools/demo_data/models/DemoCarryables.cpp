#include "models/DemoCarryables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/AnimationWriter.h"
#include "model/ResourceWriter.h"
#include "model/RigWriter.h"
#include "models/DemoFigure.h"
#include "models/DemoRigged.h"
#include "models/DemoShapes.h"

namespace {

constexpr float kPi = 3.14159265f;

const DemoColour kIron = {0.22f, 0.22f, 0.25f, 1};
const DemoColour kSteel = {0.55f, 0.57f, 0.62f, 1};
const DemoColour kBrass = {0.8f, 0.62f, 0.25f, 1};
const DemoColour kWood = {0.5f, 0.32f, 0.16f, 1};
const DemoColour kStone = {0.62f, 0.6f, 0.55f, 1};

struct Crystal {
    const char* name;
    DemoColour colour;
};

const Crystal kCrystals[] = {
    {"Crystal_Red", {0.95f, 0.2f, 0.2f, 1}},
    {"Crystal_Green", {0.25f, 0.9f, 0.3f, 1}},
    {"Crystal_Blue", {0.25f, 0.4f, 0.95f, 1}},
    {"Crystal_Yellow", {0.95f, 0.85f, 0.2f, 1}},
};

// Centred on the origin, which is where an item's ball is: the items lie with their middle half a
// unit above the ground.
void WriteCrystals(const std::string& folder)
{
    for (const Crystal& crystal : kCrystals) {
        const tools::MeshInput body = ShadedBox({-0.18f, -0.4f, -0.18f}, {0.18f, 0.4f, 0.18f}, crystal.colour);
        const tools::MeshInput tip = ShadedBox({-0.1f, 0.4f, -0.1f}, {0.1f, 0.5f, 0.1f}, crystal.colour);
        // Turns once and bobs twice in two seconds.
        const Clip idle{"Idle", 61, [](const tools::RigInput& rig, float t) {
                            return std::vector{
                                Posed(rig, "Root", {0, 0.08f * std::sin(4 * kPi * t), 0}, TurnAbout(1, 2 * kPi * t))};
                        }};
        WriteRigged(folder, crystal.name, RootRig(), {{0, body}, {0, tip}}, {idle});
    }
}

void WriteBallAndCauldron(const std::string& folder)
{
    WriteRigged(folder, "Cannon_Ball", RootRig(),
                {{0, ShadedCylinder({0, 0, 0}, 1, 0.45f, 0.3f, kIron)},
                 {0, ShadedCylinder({0, 0, 0}, 0, 0.3f, 0.45f, kIron)},
                 {0, ShadedCylinder({0, 0, 0}, 2, 0.3f, 0.45f, kIron)}},
                {Still("Idle")});
    WriteRigged(folder, "Cauldron", RootRig(),
                {{0, ShadedCylinder({0, -0.05f, 0}, 1, 0.45f, 0.4f, kIron)},
                 {0, ShadedCylinder({0, 0.38f, 0}, 1, 0.5f, 0.05f, kBrass)},
                 {0, ShadedCylinder({0, -0.47f, 0}, 1, 0.3f, 0.03f, kIron)}},
                {Still("Idle")});
}

// Its base on the origin, a unit high: the size scales it as a whole. Its body hangs from the node
// "Ctrl_Anvil", which the fall drops from high above onto the origin and an umbrella's blow knocks
// aside; a sphere on it strikes what the falling anvil meets.
void WriteFallingAnvil(const std::string& folder)
{
    tools::RigInput rig = RootRig();
    rig.bones.push_back({"Ctrl_Anvil", 0, {0, 0, 0}});
    tools::RigBone strike{"ColSphere1_Hit", 1, {0, 0.5f, 0}};
    strike.scale = {0.6f, 0.6f, 0.6f};
    rig.bones.push_back(strike);
    const std::vector<Part> parts = {
        {1, ShadedBox({-0.3f, 0, -0.2f}, {0.3f, 0.35f, 0.2f}, kSteel)},
        {1, ShadedBox({-0.12f, 0.35f, -0.12f}, {0.12f, 0.65f, 0.12f}, kSteel)},
        {1, ShadedBox({-0.5f, 0.65f, -0.25f}, {0.45f, 1.0f, 0.25f}, kSteel)},
        {1, ShadedBox({0.45f, 0.75f, -0.12f}, {0.7f, 0.95f, 0.12f}, kSteel)},
    };
    // Squashed flat on impact and back, in half a second.
    const Clip land{"Land", 16, [](const tools::RigInput& rig, float t) {
                        tools::AnimationTrack root = Posed(rig, "Root");
                        const float squash = 0.35f * std::sin(kPi * t);
                        root.scales = {{1 + squash * 0.5f, 1 - squash, 1 + squash * 0.5f}};
                        return std::vector{root, Posed(rig, "Ctrl_Anvil")};
                    }};
    // From 8 high to the ground in the first three quarters of a second, then a second at rest.
    const Clip fall{"Fall", 30, [](const tools::RigInput& rig, float t) {
                        const float s = std::min(t / 0.4f, 1.0f);
                        return std::vector{Posed(rig, "Root"), Posed(rig, "Ctrl_Anvil", {0, 8 * (1 - s * s), 0})};
                    }};
    // Knocked up and aside, turning over as it goes.
    const Clip knocked{"Hit_Umbrella", 20, [](const tools::RigInput& rig, float t) {
                           const float angle = 2 * kPi * t;
                           return std::vector{Posed(rig, "Root"),
                                              Posed(rig, "Ctrl_Anvil", {3 * t, 2 * t - 4 * t * t, 0},
                                                    {0, 0, std::sin(angle / 2), std::cos(angle / 2)})};
                       }};
    const Clip still{"Idle", 2, [](const tools::RigInput& rig, float) {
                         return std::vector{Posed(rig, "Root"), Posed(rig, "Ctrl_Anvil")};
                     }};
    WriteRigged(folder, "Falling_Anvil", rig, parts, {still, land, fall, knocked});
}

// On wheels, its barrel along -z from the breech where the avatar loads it.
void WritePirateCannon(const std::string& folder)
{
    tools::RigInput rig = RootRig();
    rig.bones.push_back({"Barrel", 0, {0, 0.6f, 0.2f}});
    AddSphere(rig, "ColSphere1_Reaction", {0, 0.6f, 0.9f}, 1.0f);
    AddSphere(rig, "ColSphere1_Action", {0, 0.6f, -1.4f}, 0.5f);
    AddSphere(rig, "ColSphere1_AltReaction", {0, 0.6f, 1.2f}, 1.3f);
    const std::vector<Part> parts = {
        {0, ShadedBox({-0.45f, 0.1f, -0.3f}, {0.45f, 0.45f, 0.7f}, kWood)},
        {0, ShadedCylinder({-0.5f, 0.25f, -0.1f}, 0, 0.25f, 0.05f, kIron)},
        {0, ShadedCylinder({0.5f, 0.25f, -0.1f}, 0, 0.25f, 0.05f, kIron)},
        {0, ShadedCylinder({-0.5f, 0.25f, 0.5f}, 0, 0.25f, 0.05f, kIron)},
        {0, ShadedCylinder({0.5f, 0.25f, 0.5f}, 0, 0.25f, 0.05f, kIron)},
        {1, ShadedCylinder({0, 0.6f, -0.5f}, 2, 0.28f, 0.9f, kIron)},
        {1, ShadedCylinder({0, 0.6f, -1.4f}, 2, 0.34f, 0.06f, kBrass)},
        {1, ShadedCylinder({0, 0.6f, 0.45f}, 2, 0.2f, 0.1f, kBrass)},
    };
    // Open, the barrel is tipped up to take a ball; closing levels it, and firing kicks it back.
    const auto barrel = [](std::function<float(float)> tilt, float kick) {
        return [=](const tools::RigInput& rig, float t) {
            return std::vector{Posed(rig, "Root"),
                               Posed(rig, "Barrel", {0, 0, kick * std::sin(kPi * t)}, TurnAbout(0, tilt(t)))};
        };
    };
    // Its closing tells the level, for arenas whose wiring waits on it.
    const Clip close{"Close", 16, barrel([](float t) { return 0.3f * (1 - t); }, 0), {{0.45f, "GLOBAL_Cannon_Closed"}}};
    const Clip open{"Open", 16, barrel([](float t) { return 0.3f * t; }, 0)};
    const Clip fire{"Fire", 16, barrel([](float) { return 0.0f; }, 0.35f)};
    WriteRigged(folder, "Pirate_Cannon", rig, parts, {close, open, fire});
}

// A stone pillar with a beam of each crystal's colour that its clip shows.
void WriteCrystalTotem(const std::string& folder)
{
    tools::RigInput rig = RootRig();
    const char* const beams[] = {"Beam_Red", "Beam_Green", "Beam_Blue", "Beam_Yellow"};
    for (const char* beam : beams)
        rig.bones.push_back({beam, 0, {0, 1.2f, 0}});
    AddSphere(rig, "ColSphere1_AltReaction", {0, 1.0f, 0}, 1.4f);
    AddSphere(rig, "ColSphere1_Reaction", {0, 1.0f, 0}, 1.2f);
    std::vector<Part> parts = {{0, ShadedBox({-0.4f, 0, -0.4f}, {0.4f, 1.2f, 0.4f}, kStone)},
                               {0, ShadedBox({-0.5f, 1.1f, -0.5f}, {0.5f, 1.25f, 0.5f}, kStone)}};
    for (std::uint16_t b = 0; b < 4; ++b)
        parts.push_back({std::uint16_t(b + 1), ShadedCylinder({0, 5.2f, 0}, 1, 0.12f, 4.0f, kCrystals[b].colour)});
    // Every beam but the lit one shrunk away into the pillar's top; a lit one pulses.
    const auto lit = [beams](int shown) {
        return [beams, shown](const tools::RigInput& rig, float t) {
            std::vector<tools::AnimationTrack> tracks = {Posed(rig, "Root")};
            for (int b = 0; b < 4; ++b)
                tracks.push_back(Posed(rig, beams[b], {0, 0, 0}, {0, 0, 0, 1},
                                       b == shown ? 1.0f + 0.15f * std::sin(2 * kPi * t) : 0.001f));
            return tracks;
        };
    };
    std::vector<Clip> clips = {{"Totem_Idle", 31, lit(-1)}};
    for (int b = 0; b < 4; ++b)
        clips.push_back({beams[b], 31, lit(b)});
    WriteRigged(folder, "CrystalTotem", rig, parts, clips);
}

}  // namespace

void WriteDemoCarryables(const std::string& folder)
{
    WriteCrystals(folder);
    WriteBallAndCauldron(folder);
    WriteFallingAnvil(folder);
    WritePirateCannon(folder);
    WriteCrystalTotem(folder);
}
