#include "models/DemoRobotHall.h"

#include <vector>

#include "models/DemoFigure.h"
#include "models/DemoRigged.h"

namespace {

const DemoColour kSteel = {0.35f, 0.37f, 0.42f, 1};
const DemoColour kWarning = {0.95f, 0.75f, 0.1f, 1};
const DemoColour kCable = {0.12f, 0.12f, 0.14f, 1};
const DemoColour kSpark = {1, 0.95f, 0.5f, 1};
const DemoColour kShaft = {0.05f, 0.05f, 0.06f, 1};

// A rim round a dark 2 by 2 opening, flush with the floor, and its lid hinged on the far edge: the
// lid stands up out of the way in half a second.
void WriteHatch(const std::string& folder)
{
    tools::RigInput rig = RootRig();
    rig.bones.push_back({"Lid", 0, {0, 0.06f, -1}});
    const std::vector<Part> parts = {
        {0, ShadedBox({-1.2f, 0, -1.2f}, {1.2f, 0.04f, -1}, kWarning)},
        {0, ShadedBox({-1.2f, 0, 1}, {1.2f, 0.04f, 1.2f}, kWarning)},
        {0, ShadedBox({-1.2f, 0, -1}, {-1, 0.04f, 1}, kWarning)},
        {0, ShadedBox({1, 0, -1}, {1.2f, 0.04f, 1}, kWarning)},
        {0, ShadedBox({-1, 0, -1}, {1, 0.015f, 1}, kShaft)},
        {1, ShadedBox({-1, 0.02f, -1}, {1, 0.1f, 1}, kSteel)},
    };
    const Clip open{"Open",
                    16,
                    [](const tools::RigInput& r, float t) {
                        return std::vector{Posed(r, "Root"), Posed(r, "Lid", {0, 0, 0}, TurnAbout(0, -1.9f * t))};
                    },
                    {}};
    WriteRigged(folder, "Robot_Hatch", rig, parts, {open});
}

// The box hangs on a wall that faces +z, the cable reaches 3.5 out along +z from its front and
// its end glows; snapped, the cable swings down against the wall.
void WriteWire(const std::string& folder)
{
    tools::RigInput rig = RootRig();
    rig.bones.push_back({"Cable", 0, {0, 0, 0.3f}});
    const std::vector<Part> parts = {
        {0, ShadedBox({-0.4f, -0.4f, 0}, {0.4f, 0.4f, 0.3f}, kSteel)},
        {1, ShadedBox({-0.06f, -0.06f, 0.3f}, {0.06f, 0.06f, 3.8f}, kCable)},
        {1, ShadedBox({-0.15f, -0.15f, 3.8f}, {0.15f, 0.15f, 4.0f}, kSpark)},
    };
    const Clip snap{"Snap",
                    21,
                    [](const tools::RigInput& r, float t) {
                        return std::vector{Posed(r, "Root"), Posed(r, "Cable", {0, 0, 0}, TurnAbout(0, 1.4f * t * t))};
                    },
                    {}};
    WriteRigged(folder, "Robot_Wire", rig, parts, {snap});
}

}  // namespace

void WriteDemoRobotHall(const std::string& folder)
{
    WriteHatch(folder);
    WriteWire(folder);
}
