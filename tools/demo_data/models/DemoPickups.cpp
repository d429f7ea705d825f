/*
 * Assembles pickups, fruit and hand-held weapons from coloured boxes and cylinders. Still objects
 * go through WriteShapes, which joins their shapes into one mesh. Weapons go through WriteWeapon,
 * which also splits the shapes between two bones and samples a motion function into an action
 * clip. The hammer, umbrella and controller functions feed both paths: at scale 1 for the held
 * weapon and at a larger scale for the pickup on the ground.
 */
#include "models/DemoPickups.h"

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "files/Files.h"
#include "model/AnimationWriter.h"
#include "model/ResourceWriter.h"
#include "model/RigWriter.h"
#include "models/DemoFigure.h"
#include "models/DemoShapes.h"

namespace {

const DemoColour kGold = {0.98f, 0.78f, 0.2f, 1};
const DemoColour kWood = {0.55f, 0.35f, 0.18f, 1};
const DemoColour kSteel = {0.62f, 0.64f, 0.7f, 1};
const DemoColour kRed = {0.85f, 0.15f, 0.15f, 1};
const DemoColour kBlue = {0.2f, 0.35f, 0.85f, 1};
const DemoColour kCharcoal = {0.2f, 0.2f, 0.23f, 1};
const DemoColour kDeepGold = {1.0f, 0.62f, 0.08f, 1};
const DemoColour kPlatinum = {0.82f, 0.86f, 0.95f, 1};
const DemoColour kLeaf = {0.2f, 0.62f, 0.18f, 1};
const DemoColour kStem = {0.4f, 0.26f, 0.12f, 1};

using Shapes = std::vector<tools::MeshInput>;

// Scales about the origin, so a shape that stands on y = 0 still does so at another size, and the
// gaps between its parts grow in proportion.
DemoPoint Scaled(const DemoPoint& point, float scale)
{
    return {point[0] * scale, point[1] * scale, point[2] * scale};
}

tools::MeshInput Box(const DemoPoint& low, const DemoPoint& high, const DemoColour& colour, float scale)
{
    return ShadedBox(Scaled(low, scale), Scaled(high, scale), colour);
}

// The cylinder reaches half_length to both sides of its centre along the axis (0 for x, 1 for y, 2
// for z), so its full length is twice that.
tools::MeshInput Rod(const DemoPoint& centre, int axis, float radius, float half_length, const DemoColour& colour,
                     float scale)
{
    return ShadedCylinder(Scaled(centre, scale), axis, radius * scale, half_length * scale, colour);
}

// A coin standing on its edge, with a raised middle; the rarer coins are larger.
Shapes Coin(const DemoColour& colour, float scale)
{
    // The inner disc is narrower but thicker, 0.07 against 0.05, and so stands out 0.02 on both
    // faces. The rim's lowest point is 0.35 - 0.3 = 0.05 above the ground at scale 1.
    return {Rod({0, 0.35f, 0}, 2, 0.3f, 0.05f, colour, scale), Rod({0, 0.35f, 0}, 2, 0.18f, 0.07f, colour, scale)};
}

// The fruit loot gives back health with, each a few shapes of its own colours about the size of a
// coin and as high off the ground.
struct Fruit {
    // Becomes both the file name and the model name, so renaming a fruit renames its file.
    const char* name;
    Shapes shapes;
};

std::vector<Fruit> Fruits()
{
    const DemoColour red = {0.85f, 0.1f, 0.12f, 1}, yellow = {0.98f, 0.88f, 0.25f, 1};
    const DemoColour blue = {0.25f, 0.3f, 0.75f, 1}, cherry = {0.65f, 0.02f, 0.1f, 1};
    const DemoColour rind = {0.15f, 0.5f, 0.15f, 1}, stripe = {0.08f, 0.32f, 0.1f, 1};
    const DemoColour pineapple = {0.85f, 0.62f, 0.2f, 1};
    return {
        {"Apple",
         {Rod({0, 0.35f, 0}, 1, 0.22f, 0.18f, red, 1), Rod({0, 0.35f, 0}, 1, 0.26f, 0.1f, red, 1),
          Rod({0, 0.58f, 0}, 1, 0.02f, 0.07f, kStem, 1), Box({0.02f, 0.58f, -0.02f}, {0.14f, 0.62f, 0.02f}, kLeaf, 1)}},
        {"Banana",
         {Box({-0.3f, 0.42f, -0.05f}, {-0.12f, 0.5f, 0.05f}, yellow, 1),
          Box({-0.14f, 0.34f, -0.06f}, {0.14f, 0.44f, 0.06f}, yellow, 1),
          Box({0.12f, 0.42f, -0.05f}, {0.3f, 0.5f, 0.05f}, yellow, 1),
          Box({0.28f, 0.48f, -0.02f}, {0.33f, 0.54f, 0.02f}, kStem, 1)}},
        {"Blueberry",
         {Rod({-0.1f, 0.3f, 0}, 2, 0.11f, 0.09f, blue, 1), Rod({0.1f, 0.3f, 0}, 2, 0.11f, 0.09f, blue, 1),
          Rod({0, 0.46f, 0}, 2, 0.11f, 0.09f, blue, 1)}},
        {"Cherry",
         {Rod({-0.12f, 0.3f, 0}, 2, 0.12f, 0.1f, cherry, 1), Rod({0.12f, 0.28f, 0}, 2, 0.12f, 0.1f, cherry, 1),
          Box({-0.13f, 0.4f, -0.015f}, {-0.1f, 0.62f, 0.015f}, kLeaf, 1),
          Box({0.1f, 0.38f, -0.015f}, {0.13f, 0.62f, 0.015f}, kLeaf, 1),
          Box({-0.13f, 0.6f, -0.015f}, {0.13f, 0.64f, 0.015f}, kLeaf, 1)}},
        {"Pineapple",
         {Rod({0, 0.33f, 0}, 1, 0.18f, 0.22f, pineapple, 1),
          Box({-0.04f, 0.55f, -0.12f}, {0.04f, 0.75f, 0.12f}, kLeaf, 1),
          Box({-0.12f, 0.55f, -0.04f}, {0.12f, 0.72f, 0.04f}, kLeaf, 1)}},
        {"Strawberry",
         {Rod({0, 0.42f, 0}, 1, 0.2f, 0.08f, red, 1), Rod({0, 0.3f, 0}, 1, 0.15f, 0.06f, red, 1),
          Rod({0, 0.2f, 0}, 1, 0.08f, 0.05f, red, 1), Rod({0, 0.52f, 0}, 1, 0.16f, 0.025f, kLeaf, 1)}},
        {"Watermelon",
         {Rod({0, 0.35f, 0}, 0, 0.25f, 0.32f, rind, 1), Rod({-0.15f, 0.35f, 0}, 0, 0.26f, 0.04f, stripe, 1),
          Rod({0.15f, 0.35f, 0}, 0, 0.26f, 0.04f, stripe, 1)}},
    };
}

// A wooden chest with a gold band and lock.
Shapes Chest()
{
    // The cylinder lies along x with its axis at the box's top edge, so its lower half is hidden
    // in the box and the upper half forms a rounded lid up to 0.8. The gold band is 0.02 larger
    // than the box on its sides, which keeps its faces from coinciding with the wood.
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
    // The order matters: WriteDemoPickups takes shape 1, the canopy, as the moving part and shapes
    // 0 and 2 as the still one.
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
    tools::ReplaceFile(folder + "/" + name + ".model", ShapeModel(name, JoinShapes(shapes), Plain()));
}

// The moving part of a weapon at a point of its action clip, t from 0 to 1.
struct Motion {
    // The identity rotation, with w last. A motion that only turns can leave out the scale and
    // keeps its size.
    std::array<float, 4> rotation = {0, 0, 0, 1};
    std::array<float, 3> scale = {1, 1, 1};
};

// A hand-held weapon: a still part on the "Root" bone and a moving part on the "Moving" bone at the
// pivot. Its clip 0, "Rest", holds the moving part as built; clip 1, the action, moves it over half a
// second (the weapon holds the clip's last frame).
void WriteWeapon(const std::string& folder, const std::string& name, const Shapes& still, const Shapes& moving,
                 const DemoPoint& pivot, const char* action, const std::function<Motion(float t)>& motion)
{
    tools::RigInput rig;
    // The order gives the bone indices: 0 for the still part and 1 for the moving one, whose
    // parent is bone 0. The skin weights below use the same numbers.
    rig.bones = {{"Root", tools::RigBone::kRoot, {0, 0, 0}}, {"Moving", 0, pivot}};

    Shapes all = still;
    all.insert(all.end(), moving.begin(), moving.end());
    tools::MeshInput mesh = JoinShapes(all);
    // The still shapes were joined first, so their vertices fill the front of the mesh, and this
    // count is where the moving ones begin. For a weapon without a still part every vertex belongs
    // to bone 1.
    const std::size_t stillVertices = JoinShapes(still).positions.size();
    mesh.skin.resize(mesh.positions.size());
    for (std::size_t v = 0; v < mesh.skin.size(); ++v) {
        mesh.skin[v].bones[0] = v < stillVertices ? 0 : 1;
        // The full weight goes to one bone, so the parts move rigidly and do not bend where they
        // meet.
        mesh.skin[v].weights[0] = 255;
    }
    mesh.bones = RestBones(rig);

    tools::AnimationInput rest;
    rest.tracks = {TrackOf(rig, "Moving")};
    rest.tracks[0].rotations = {{0, 0, 0, 1}};
    tools::AnimationInput act;
    act.frameCount = 16;
    tools::AnimationTrack track = TrackOf(rig, "Moving");
    // The track from TrackOf may already hold a scale; it is dropped so that the keys pushed below
    // line up one to one with the frames.
    track.scales.clear();
    for (std::uint32_t frame = 0; frame < act.frameCount; ++frame) {
        // Dividing by 15, not 16, makes t run from exactly 0 on the first frame to exactly 1 on
        // the last, so the pose that is held is the motion's end.
        const Motion at = motion(float(frame) / float(act.frameCount - 1));
        track.rotations.push_back(at.rotation);
        track.scales.push_back(at.scale);
    }
    act.tracks = {track};

    tools::ResourceWriter resource;
    const tools::MeshRecordBytes record = tools::WriteMesh(mesh);
    const std::uint32_t material = resource.AddMaterial(tools::WriteMaterial(Plain()));
    const std::uint32_t skeleton = resource.AddRig(name, tools::WriteRig(rig));
    // Clips are numbered in the order they are added, so "Rest" has to come before the action to
    // be clip 0.
    resource.AddAnimation("Rest", tools::WriteAnimation(rest));
    resource.AddAnimation(action, tools::WriteAnimation(act));
    resource.AddModel(name, std::int32_t(skeleton), resource.AddMesh(record.record),
                      std::vector<std::uint32_t>(record.fragmentGroups.size(), material));
    tools::ReplaceFile(folder + "/" + name + ".model", resource.Write());
}

}  // namespace

void WriteDemoPickups(const std::string& folder)
{
    constexpr float kGround = 1.5f;
    WriteShapes(folder, "Coin", Coin(kGold, 1));
    WriteShapes(folder, "Coin_Gold", Coin(kDeepGold, 1.3f));
    WriteShapes(folder, "Coin_Plat", Coin(kPlatinum, 1.5f));
    for (const Fruit& fruit : Fruits())
        WriteShapes(folder, fruit.name, fruit.shapes);
    WriteShapes(folder, "LevelCoin", Chest());
    constexpr float kPi = 3.14159265f;
    // The hammer swings down and back; the umbrella's canopy opens wide and flat; the pad shakes.
    WriteWeapon(folder, "Hammer", {}, Hammer(1), {0, 0, 0}, "Swing",
                [=](float t) { return Motion{TurnAbout(0, -1.2f * std::sin(kPi * t))}; });
    const Shapes umbrella = Umbrella(1);
    WriteWeapon(folder, "Umbrella", {umbrella[0], umbrella[2]}, {umbrella[1]}, {0, 0.6f, 0}, "Open", [](float t) {
        // At t = 1 the canopy is 5 times as wide and 0.3 times as high: its radius goes from 0.09
        // to 0.45 and its height from 0.6 to 0.18. The pivot at 0.6 is its centre, so it flattens
        // in place and stays open on the held frame.
        return Motion{{0, 0, 0, 1}, {1 + 4 * t, 1 - 0.7f * t, 1 + 4 * t}};
    });
    WriteWeapon(folder, "Controller", {}, Controller(1), {0, 0.2f, 0}, "Shake",
                [=](float t) { return Motion{TurnAbout(2, 0.3f * std::sin(4 * kPi * t))}; });
    WriteShapes(folder, "Hammer_Pickup", Hammer(kGround));
    WriteShapes(folder, "Umbrella_Pickup", Umbrella(kGround));
    WriteShapes(folder, "Anvil4D_Pickup", Controller(kGround));
}
