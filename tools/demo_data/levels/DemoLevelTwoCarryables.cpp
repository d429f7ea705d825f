#include "levels/DemoLevelTwoCarryables.h"

#include <array>
#include <cmath>
#include <string>

namespace {

struct Item {
    const char* name;
    const char* type;
    std::array<float, 3> at;
};

// Their middles half a unit above the floor or the landing, to the sides of the coins.
const Item kItems[] = {
    {"ball_1", "pickup_cannonball", {2, 0.5f, 3}},           {"ball_2", "pickup_cannonball", {-2, 0.5f, 5}},
    {"cauldron", "pickup_cauldron", {-2, 0.5f, 9}},          {"crystal_red", "pickup_crystal_red", {2.5f, 0.9f, 17}},
    {"crystal_blue", "pickup_crystal_blue", {-2, 0.5f, 26}},
};

// Turned by the angle about the vertical: a cannon fires along the opposite of its third row.
std::array<float, 9> Yaw(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return {c, 0, -s, 0, 1, 0, s, 0, c};
}

}  // namespace

const std::vector<const char*> kDemoLevelTwoCarryableModels = {
    "Cannon_Ball.model", "Cauldron.model", "Crystal_Red.model", "Crystal_Blue.model", "Pirate_Cannon.model"};

void AddDemoLevelTwoCarryables(tools::SceneWriter& scene)
{
    const std::array<float, 9> identity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (const Item& item : kItems)
        scene.AddEntity("Item Pickup")
            .String("nodeName", item.name)
            .String("Pickup type", item.type)
            .Vector("pos", {item.at[0], item.at[1], item.at[2]})
            .Matrix("basis", identity);
    // Both fire down the hallway, away from the start.
    constexpr float down_the_hallway = 3.14159265f;
    scene.AddEntity("Pirate Cannon")
        .String("nodeName", "cannon_empty")
        .Integer("Loaded", 0)
        .Vector("pos", {2.8f, 0, 8})
        .Matrix("basis", Yaw(down_the_hallway));
    scene.AddEntity("Pirate Cannon")
        .String("nodeName", "cannon_loaded")
        .Integer("Loaded", 1)
        .Vector("pos", {-2.8f, 0, 24})
        .Matrix("basis", Yaw(down_the_hallway));
}
