#include "models/DemoMechanisms.h"

#include <cmath>
#include <vector>

#include "models/DemoFigure.h"
#include "models/DemoRigged.h"

namespace {

constexpr float kPi = 3.14159265f;

const DemoColour kOak = {0.55f, 0.36f, 0.18f, 1};
const DemoColour kIron = {0.3f, 0.3f, 0.34f, 1};
const DemoColour kRed = {0.8f, 0.2f, 0.15f, 1};
const DemoColour kGlass = {0.55f, 0.8f, 0.95f, 1};
const DemoColour kGreen = {0.25f, 0.5f, 0.2f, 1};

// The root and one moving bone at the point.
tools::RigInput RigWith(const char* bone, const DemoPoint& at)
{
    tools::RigInput rig = RootRig();
    rig.bones.push_back({bone, 0, at});
    return rig;
}

// A clip that moves the bone by offset x t and turns it by angle x t about the axis.
Clip Moving(const char* name, std::uint32_t frames, const char* bone, const DemoPoint& offset, int axis, float angle,
            std::vector<ClipEvent> events = {})
{
    return {name, frames,
            [=](const tools::RigInput& rig, float t) {
                return std::vector{Posed(rig, "Root"), Posed(rig, bone, {offset[0] * t, offset[1] * t, offset[2] * t},
                                                             TurnAbout(axis, angle * t))};
            },
            events};
}

// A panel two units wide that slides up out of the way in one second, with a clunk as it starts
// and dust as it stops.
void WriteDoor(const std::string& folder)
{
    tools::RigInput rig = RigWith("Panel", {0, 0, 0});
    AddSphere(rig, "ColSphere1_World", {0, 1, 0}, 1.0f);
    rig.bones.back().parent = 1;
    const std::vector<Part> parts = {
        {1, ShadedBox({-1, 0, -0.15f}, {1, 2.4f, 0.15f}, kOak)},
        {0, ShadedBox({-1.3f, 0, -0.2f}, {-1, 2.7f, 0.2f}, kIron)},
        {0, ShadedBox({1, 0, -0.2f}, {1.3f, 2.7f, 0.2f}, kIron)},
    };
    WriteRigged(folder, "Door_Slide", rig, parts,
                {Moving("Open", 31, "Panel", {0, 2.5f, 0}, 1, 0, {{0.02f, "Present_Open"}, {0.95f, "Player_Land"}})});
}

// A handle on a post that tips from back to front when the avatar pushes it.
void WriteLever(const std::string& folder)
{
    tools::RigInput rig = RigWith("Handle", {0, 0.6f, 0});
    AddSphere(rig, "ColSphere1_Reaction", {0, 0.7f, 0}, 0.8f);
    const std::vector<Part> parts = {
        {0, ShadedBox({-0.3f, 0, -0.3f}, {0.3f, 0.6f, 0.3f}, kIron)},
        {1, ShadedBox({-0.06f, 0.6f, -0.06f}, {0.06f, 1.4f, 0.06f}, kIron)},
        {1, ShadedBox({-0.12f, 1.35f, -0.12f}, {0.12f, 1.55f, 0.12f}, kRed)},
    };
    const Clip pull{
        "Pull",
        16,
        [](const tools::RigInput& r, float t) {
            return std::vector{Posed(r, "Root"), Posed(r, "Handle", {0, 0, 0}, TurnAbout(0, -0.7f + 1.4f * t))};
        },
        {}};
    WriteRigged(folder, "Lever", rig, parts, {pull});
}

// Iron bars that rise into the lintel in a second.
void WriteGate(const std::string& folder)
{
    tools::RigInput rig = RigWith("Bars", {0, 0, 0});
    AddSphere(rig, "ColSphere1_World", {0, 1, 0}, 1.0f);
    rig.bones.back().parent = 1;
    std::vector<Part> parts = {{0, ShadedBox({-1.3f, 2.6f, -0.2f}, {1.3f, 2.9f, 0.2f}, kIron)}};
    for (int bar = 0; bar < 5; ++bar) {
        const float x = -0.9f + 0.45f * float(bar);
        parts.push_back({1, ShadedBox({x - 0.05f, 0, -0.05f}, {x + 0.05f, 2.5f, 0.05f}, kIron)});
    }
    WriteRigged(folder, "Gate", rig, parts, {Moving("Raise", 31, "Bars", {0, 2.4f, 0}, 1, 0)});
}

// Planks six units long on a pivot; its only clip turns it once about the vertical in four seconds.
void WriteBridge(const std::string& folder)
{
    const tools::RigInput rig = RootRig();
    const std::vector<Part> parts = {
        {0, ShadedBox({-0.8f, -0.15f, -3}, {0.8f, 0, 3}, kOak)},
        {0, ShadedBox({-0.9f, 0, -3}, {-0.8f, 0.4f, 3}, kIron)},
        {0, ShadedBox({0.8f, 0, -3}, {0.9f, 0.4f, 3}, kIron)},
    };
    const Clip turn{"Turn",
                    121,
                    [](const tools::RigInput& r, float t) {
                        return std::vector{Posed(r, "Root", {0, 0, 0}, TurnAbout(1, 2 * kPi * t))};
                    },
                    {{0.05f, "Bridge_Rotate"}}};
    WriteRigged(folder, "RuradoVezuz_Bridge_Top", rig, parts, {turn});
}

// A glass booth on a base; its lid hums down while it shrinks whoever stands inside.
void WriteShrinkMachine(const std::string& folder)
{
    tools::RigInput rig = RigWith("Lid", {0, 2.4f, 0});
    AddSphere(rig, "ColSphere1_Reaction", {0, 1, 0}, 0.9f);
    AddSphere(rig, "ColSphere1_Touch", {0, 1, 0}, 0.9f);
    const std::vector<Part> parts = {
        {0, ShadedBox({-1.1f, 0, -1.1f}, {1.1f, 0.15f, 1.1f}, kIron)},
        {0, ShadedBox({-1.1f, 0.15f, -1.1f}, {-1, 2.4f, 1.1f}, kGlass)},
        {0, ShadedBox({1, 0.15f, -1.1f}, {1.1f, 2.4f, 1.1f}, kGlass)},
        {0, ShadedBox({-1, 0.15f, 1}, {1, 2.4f, 1.1f}, kGlass)},
        {1, ShadedBox({-1.2f, 2.4f, -1.2f}, {1.2f, 2.6f, 1.2f}, kRed)},
    };
    const Clip idle{"Idle",
                    31,
                    [](const tools::RigInput& r, float t) {
                        return std::vector{Posed(r, "Root"), Posed(r, "Lid", {0, 0.05f * std::sin(2 * kPi * t), 0})};
                    },
                    {}};
    WriteRigged(folder, "ShrinkMachine", rig, parts,
                {idle, Moving("Activate", 46, "Lid", {0, -0.6f, 0}, 1, 2 * kPi, {{0.1f, "Shrinker_Activate"}}),
                 Moving("Deactivate", 16, "Lid", {0, 0, 0}, 1, 0)});
}

// A crate that bursts apart: its sides fall outward and shrink away.
void WriteBreakingCrate(const std::string& folder)
{
    tools::RigInput rig = RigWith("Lid", {0, 1, 0});
    AddSphere(rig, "ColSphere1_Reaction", {0, 0.5f, 0}, 0.8f);
    const std::vector<Part> parts = {
        {0, ShadedBox({-0.5f, 0, -0.5f}, {0.5f, 0.9f, 0.5f}, kOak)},
        {1, ShadedBox({-0.55f, 0.9f, -0.55f}, {0.55f, 1, 0.55f}, kIron)},
    };
    const Clip burst{"Break",
                     16,
                     [](const tools::RigInput& r, float t) {
                         return std::vector{Posed(r, "Root", {0, 0, 0}, {0, 0, 0, 1}, 1 - 0.95f * t),
                                            Posed(r, "Lid", {0, 1.5f * t, 0}, TurnAbout(0, 3 * t))};
                     },
                     {{0.02f, "Wall_Break"}}};
    WriteRigged(folder, "Crate_Break", rig, parts, {burst});
}

// A snapping jaw under the water, and a plank that drops.
void WriteGatorAndPlatform(const std::string& folder)
{
    tools::RigInput jaw = RigWith("Jaw", {0, 0.3f, 0.6f});
    AddSphere(jaw, "ColSphere1_Hit", {0, 0.3f, 1.2f}, 0.6f);
    WriteRigged(folder, "Gator", jaw,
                {{0, ShadedBox({-0.4f, 0, -1}, {0.4f, 0.3f, 0.6f}, kGreen)},
                 {1, ShadedBox({-0.35f, 0.3f, 0.6f}, {0.35f, 0.45f, 1.8f}, kGreen)}},
                {Moving("Snap", 16, "Jaw", {0, 0, 0}, 0, -0.8f, {{0.1f, "Gator_Alert"}})});
    const Clip fall{"Fall",
                    31,
                    [](const tools::RigInput& r, float t) {
                        return std::vector{Posed(r, "Root", {0, -6 * t * t, 0})};
                    },
                    {{0.02f, "Falling_Platform_Shake"}}};
    WriteRigged(folder, "Falling_Platform_Wood_01", RootRig(),
                {{0, ShadedBox({-1.5f, -0.2f, -1.5f}, {1.5f, 0, 1.5f}, kOak)}}, {fall});
}

}  // namespace

void WriteDemoMechanisms(const std::string& folder)
{
    WriteDoor(folder);
    WriteLever(folder);
    WriteGate(folder);
    WriteBridge(folder);
    WriteShrinkMachine(folder);
    WriteBreakingCrate(folder);
    WriteGatorAndPlatform(folder);
}
