/*
 * Builds small models out of coloured boxes and cylinders and saves each as a .model file. A shape
 * function returns its pieces as a list, which WriteShapes joins into one mesh under one material.
 * Sizes are written for scale 1; Box and Rod multiply positions and extents before the mesh is
 * made, so a larger copy keeps its proportions.
 */
#include "DemoPickups.h"

#include <vector>

#include "DemoShapes.h"
#include "SaveFile.h"

namespace {

const DemoColour kGold = {0.98f, 0.78f, 0.2f, 1};
const DemoColour kWood = {0.55f, 0.35f, 0.18f, 1};
const DemoColour kSteel = {0.62f, 0.64f, 0.7f, 1};
const DemoColour kRed = {0.85f, 0.15f, 0.15f, 1};
const DemoColour kBlue = {0.2f, 0.35f, 0.85f, 1};
const DemoColour kCharcoal = {0.2f, 0.2f, 0.23f, 1};

using Shapes = std::vector<tools::MeshInput>;

DemoPoint Scaled(const DemoPoint& point, float scale)
{
    return {point[0] * scale, point[1] * scale, point[2] * scale};
}

tools::MeshInput Box(const DemoPoint& low, const DemoPoint& high, const DemoColour& colour, float scale)
{
    return ShadedBox(Scaled(low, scale), Scaled(high, scale), colour);
}

// The axis is 0 for x, 1 for y and 2 for z, and half_length reaches to either side of the centre:
// the hammer's handle, centred at y 0.4, runs from 0 to 0.8.
tools::MeshInput Rod(const DemoPoint& centre, int axis, float radius, float half_length, const DemoColour& colour,
                     float scale)
{
    return ShadedCylinder(Scaled(centre, scale), axis, radius * scale, half_length * scale, colour);
}

Shapes Coin()
{
    // The narrower disc is 0.02 deeper on each side, so it shows as a raised middle on both faces.
    return {Rod({0, 0.35f, 0}, 2, 0.3f, 0.05f, kGold, 1), Rod({0, 0.35f, 0}, 2, 0.18f, 0.07f, kGold, 1)};
}

// A wooden chest with a gold band and lock.
Shapes Chest()
{
    // The rod's radius is half the box's depth and its centre lies on the box's top, so its upper
    // half shows as a rounded lid up to y 0.8.
    return {Box({-0.45f, 0, -0.3f}, {0.45f, 0.5f, 0.3f}, kWood, 1), Rod({0, 0.5f, 0}, 0, 0.3f, 0.45f, kWood, 1),
            Box({-0.47f, 0.4f, -0.32f}, {0.47f, 0.5f, 0.32f}, kGold, 1),
            Box({-0.08f, 0.3f, 0.3f}, {0.08f, 0.5f, 0.36f}, kGold, 1)};
}

Shapes Hammer(float scale)
{
    return {Rod({0, 0.4f, 0}, 1, 0.04f, 0.4f, kWood, scale),
            Box({-0.22f, 0.72f, -0.1f}, {0.22f, 0.92f, 0.1f}, kSteel, scale)};
}

// A closed red umbrella: pole, furled canopy and crook.
Shapes Umbrella(float scale)
{
    return {Rod({0, 0.5f, 0}, 1, 0.025f, 0.5f, kCharcoal, scale), Rod({0, 0.6f, 0}, 1, 0.09f, 0.3f, kRed, scale),
            Rod({0.06f, 0.02f, 0}, 0, 0.03f, 0.07f, kCharcoal, scale)};
}

// A game pad: a body with two grips and two coloured buttons.
Shapes Controller(float scale)
{
    return {Box({-0.25f, 0.1f, -0.06f}, {0.25f, 0.3f, 0.06f}, kCharcoal, scale),
            Rod({-0.22f, 0.1f, 0}, 1, 0.07f, 0.1f, kCharcoal, scale),
            Rod({0.22f, 0.1f, 0}, 1, 0.07f, 0.1f, kCharcoal, scale),
            Rod({0.12f, 0.22f, 0.06f}, 2, 0.03f, 0.02f, kRed, scale),
            Rod({0.05f, 0.18f, 0.06f}, 2, 0.03f, 0.02f, kBlue, scale)};
}

tools::MaterialInput Plain()
{
    tools::MaterialInput material;
    material.name = "pickup_plain";
    return material;
}

void WriteShapes(const std::string& folder, const std::string& name, const Shapes& shapes)
{
    SaveFile(folder + "/" + name + ".model", ShapeModel(name, JoinShapes(shapes), Plain()));
}

}  // namespace

void WriteDemoPickups(const std::string& folder)
{
    constexpr float kGround = 1.5f;
    WriteShapes(folder, "Coin", Coin());
    // File name and shape differ here: LevelCoin holds the chest, and Anvil4D_Pickup below holds
    // the controller.
    WriteShapes(folder, "LevelCoin", Chest());
    WriteShapes(folder, "Hammer", Hammer(1));
    WriteShapes(folder, "Umbrella", Umbrella(1));
    WriteShapes(folder, "Controller", Controller(1));
    WriteShapes(folder, "Hammer_Pickup", Hammer(kGround));
    WriteShapes(folder, "Umbrella_Pickup", Umbrella(kGround));
    WriteShapes(folder, "Anvil4D_Pickup", Controller(kGround));
}
