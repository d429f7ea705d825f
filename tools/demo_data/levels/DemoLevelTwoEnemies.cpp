#include "levels/DemoLevelTwoEnemies.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

const DemoColour kTiles = {0.5f, 0.5f, 0.58f, 1};
const DemoColour kPanels = {0.45f, 0.55f, 0.7f, 1};
const DemoColour kSlope = {0.6f, 0.55f, 0.4f, 1};

const std::array<float, 9> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Turned by the angle about the vertical, so that it faces (sin a, 0, cos a).
std::array<float, 9> Yaw(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return {c, 0, -s, 0, 1, 0, s, 0, c};
}

tools::SceneBezierPoint Corner(float x, float z)
{
    return {{x, 0, z}, {x, 0, z}, {x, 0, z}};
}

void AddRoute(tools::SceneWriter& scene, const char* name, std::vector<tools::SceneBezierPoint> points, bool closed)
{
    const std::int32_t spline = std::int32_t(scene.AddSpline(std::move(points), closed));
    scene.AddEntity("Route")
        .String("nodeName", name)
        .Spline("spline3", spline)
        .Vector("pos", {0, 0, 0})
        .Matrix("basis", kIdentity);
}

tools::SceneEntity& AddNode(tools::SceneWriter& scene, const char* node_class, const char* name,
                            const std::array<float, 3>& at, float yaw = 0)
{
    return scene.AddEntity(node_class)
        .String("nodeName", name)
        .Vector("pos", {at[0], at[1], at[2]})
        .Matrix("basis", Yaw(yaw));
}

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;

}  // namespace

// The hallway's wall at x = -4 leaves a doorway from z = -4 to 3.
const std::vector<DemoRoomBlock> kDemoLevelTwoAnnex = {
    {"annex_floor", {-22, -0.5f, -4}, {-4.5f, 0, 30}, kTiles},
    {"annex_wall_far", {-22.5f, 0, -4.5f}, {-22, 1.5f, 30.5f}, kPanels},
    {"annex_wall_back", {-22, 0, -4.5f}, {-4.5f, 1.5f, -4}, kPanels},
    {"annex_wall_end", {-22, 0, 30}, {-4.5f, 1.5f, 30.5f}, kPanels},
    // Five degrees up toward the far wall, across the chomper's way.
    {"annex_slope", {-22, -0.5f, -4}, {-16, 0.525f, 3.5f}, kSlope, 0.0f},
};

tools::MeshInput RoomBlockShape(const DemoRoomBlock& block)
{
    tools::MeshInput shape = ShadedBox(block.low, block.high, block.colour);
    if (block.top_at_high_x)
        for (DemoPoint& corner : shape.positions)
            if (corner[1] == block.high[1] && corner[0] == block.high[0])
                corner[1] = *block.top_at_high_x;
    return shape;
}

void AddDemoLevelTwoEnemies(tools::SceneWriter& scene)
{
    // Across the annex: it sets off toward the slope, turns back there and bounces off the hallway's
    // far wall through the doorway.
    AddNode(scene, "Cheese Chomper", "chomper_1", {-13, 0, 2}, kPi);

    AddRoute(scene, "route_open", {Corner(-6, 6), Corner(-20, 6)}, false);
    AddNode(scene, "Red Juicer", "juicer_red", {-6, 0, 6}).String("parentNodeName", "route_open");
    AddRoute(scene, "route_closed", {Corner(-8, 9), Corner(-18, 9), Corner(-18, 13), Corner(-8, 13)}, true);
    AddNode(scene, "Purple Juicer", "juicer_purple", {-8, 0, 9}).String("parentNodeName", "route_closed");
    AddRoute(scene, "route_skull", {Corner(-6, 16), Corner(-12, 16)}, false);
    AddNode(scene, "Skull", "skull_1", {-6, 0, 16}).String("parentNodeName", "route_skull");

    AddNode(scene, "Ghost", "ghost_1", {-18, 0, 17});

    // The head shows itself at these three points, 4 above each.
    AddNode(scene, "Reference Node", "head_point_2", {-19, 0, 26});
    AddNode(scene, "Reference Node", "head_point_1", {-14, 0, 22}).String("parentNodeName", "head_point_2");
    AddNode(scene, "Gorvane Head", "gorvane_head_1", {-8, 0, 22}).String("parentNodeName", "head_point_1");
    for (const auto& [name, x] : {std::pair{"head_ball_1", -10.0f}, std::pair{"head_ball_2", -12.0f}})
        AddNode(scene, "Item Pickup", name, {x, 0.5f, 19.5f}).String("Pickup type", "pickup_cannonball");

    // Its chaser waits in front of it, toward the middle of the annex.
    AddNode(scene, "Vacuum", "vacuum_1", {-20.5f, 0, 20}, kHalfPi);
    AddNode(scene, "Toaster", "toaster_1", {-15, 0, 27});
    AddNode(scene, "Cannon Rider", "cannon_rider_1", {-6, 0, 28}, -kHalfPi);
}
