/*
 * Builds the avatar's models for each species from boxes on that species' rig, together with the
 * clips that move them. Moves describes each clip as a function from clip time to a Pose, Animate
 * samples that function into one track for each bone it turns, and WriteDemoAvatar packs material,
 * rig, clips and mesh into a file. The character model carries the whole list of clips, the store
 * model the first one and the body parts none.
 */
#include "models/DemoAvatar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/Files.h"
#include "model/AnimationWriter.h"
#include "model/MaterialWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
#include "model/RigWriter.h"
#include "models/DemoBody.h"
#include "models/DemoFigure.h"
#include "services/items/items.h"

namespace {

constexpr float kPi = 3.14159265f;

// A pose of the body: the pelvis's drop and turn, and the bend of each limb about x (forward
// is negative for the arms and legs).
struct Pose {
    // Angles are in radians, and all zeros is the rest pose. The lean goes to the spine and the
    // nod to the head; these point up where the limbs hang down, so forward is positive for them.
    // A negative drop lifts the body.
    float drop = 0, turn = 0, lean = 0, nod = 0, armL = 0, armR = 0, legL = 0, legR = 0;
};

// The name is both the clip's name in the model and what GrabSphere looks up, and the length in
// seconds settles how many frames Animate makes.
struct Move {
    const char* name;
    float seconds;
    std::function<Pose(float t)> pose;                       // t from 0 to 1 over the clip
    std::vector<std::pair<float, const char*>> events = {};  // at a part of the clip, on the pelvis
};

// With a whole number of cycles it starts and ends at 0, so a clip built on it can repeat without
// a jump.
float Wave(float t, float cycles = 1)
{
    return std::sin(2 * kPi * cycles * t);
}

// Up to 1 and back to 0 over the clip.
float Arc(float t)
{
    return std::sin(kPi * t);
}

// One clip is two steps. Each arm swings against the leg on its own side, and the body sinks
// twice, lowest at t 0.25 and 0.75 when the legs are widest apart, which is also where Walk puts
// its footstep events.
Pose Stride(float t, float swing)
{
    Pose p;
    p.drop = 0.04f * (1 - std::cos(4 * kPi * t)) / 2;
    p.legL = swing * Wave(t);
    p.legR = -swing * Wave(t);
    p.armL = -swing * Wave(t);
    p.armR = swing * Wave(t);
    return p;
}

// Replaces just the arms, with both held forward a little below level, and leaves the rest of the
// pose as it came.
Pose Holding(Pose p)
{
    p.armL = p.armR = -1.4f;
    return p;
}

Pose Breathing(float t)
{
    Pose p;
    p.drop = 0.015f * Arc(t);
    p.armL = 0.05f * Wave(t);
    p.armR = -0.05f * Wave(t);
    return p;
}

// An amount of 0 is standing and 1 the deepest crouch; the legs bend forward as the pelvis sinks
// and the spine leans over them.
Pose Crouch(float amount)
{
    Pose p;
    p.drop = 0.25f * amount;
    p.lean = 0.4f * amount;
    p.legL = p.legR = -0.6f * amount;
    return p;
}

// The arms stand almost straight up (-2.8 of a half turn's 3.14) and shake in opposite directions,
// four times a clip; a shake of 0 holds them still.
Pose ArmsUp(float t, float shake)
{
    Pose p;
    p.armL = p.armR = -2.8f;
    p.armL += shake * Wave(t, 4);
    p.armR -= shake * Wave(t, 4);
    return p;
}

Pose Strike(float t, float windUp)
{
    Pose p;
    // The arm draws back to -windUp at t 0.4, then sweeps through to 0.8 at the end. With a windUp
    // of 1.6 it is at -1.6 at t 0.4, -0.4 at t 0.7 and 0.8 at t 1, so the clip doesn't end in the
    // rest pose.
    p.armR = t < 0.4f ? -windUp * t / 0.4f : -windUp + (windUp + 0.8f) * (t - 0.4f) / 0.6f;
    p.lean = 0.2f * Arc(t);
    return p;
}

// The body is down after two thirds of the clip and stays there to its end, while the arms fly up
// and come back. The sign of lean chooses the side: positive falls forward, negative backward.
Pose Fall(float t, float lean)
{
    Pose p;
    p.lean = lean * std::min(1.0f, 1.5f * t);
    p.drop = 0.45f * std::min(1.0f, 1.5f * t);
    p.armL = p.armR = -0.8f * Arc(t);
    return p;
}

// The body turns once each way and bounces four times. The arms rise in turn between 0 and -arms:
// with arms at 3 both start at -1.5, and at t 0.125 the left is at -3 and the right at 0. The clip
// ends as it began, so it can repeat.
Pose Dance(float t, float turn, float arms, float legs, float bounce)
{
    Pose p;
    p.turn = turn * Wave(t);
    p.drop = bounce * (1 - std::cos(8 * kPi * t)) / 2;
    p.armL = -arms * (1 + Wave(t, 2)) / 2;
    p.armR = -arms * (1 - Wave(t, 2)) / 2;
    p.legL = legs * Wave(t, 4);
    p.legR = -legs * Wave(t, 4);
    return p;
}

// Idle must stay first, since WriteDemoAvatar gives the store model the front of this list.
std::vector<Move> Moves()
{
    // The inner function holds its own copy of the pose function, because it lives on in the list
    // after this call has ended.
    const auto carried = [](std::function<Pose(float)> pose) { return [pose](float t) { return Holding(pose(t)); }; };
    const auto jump = [](float t) {
        Pose p = Crouch(t < 0.5f ? 2 * t : 2 - 2 * t);
        // The arms end at -2, where the fall clip holds them, so one leads into the other.
        p.armL = p.armR = -2.0f * t;
        return p;
    };
    const auto fall = [](float t) {
        Pose p = ArmsUp(t, 0.2f);
        p.armL = p.armR = -2.0f;
        p.legL = 0.3f * Wave(t);
        return p;
    };
    const auto land = [](float t) { return Crouch(Arc(t)); };
    // Down to the ground with both arms, as for something at the feet.
    const auto reachDown = [](float t) {
        Pose p = Crouch(Arc(t));
        // The arms finish at -1.4, the angle of Holding, so a carrying clip can follow without a
        // jump.
        p.armL = p.armR = -1.4f * t;
        return p;
    };
    const auto walk = [](float t) { return Stride(t, 0.6f); };
    const auto umbrellaUp = [](Pose p) {
        p.armR = -3.0f;
        return p;
    };
    return {
        {"Idle", 2.0f, Breathing},
        {"Carry_Idle", 2.0f, carried(Breathing)},
        {"Walk", 1.0f, walk, {{0.25f, "Player_Footstep_02"}, {0.75f, "Player_Footstep_03"}}},
        {"Carry_Walk", 1.0f, carried([](float t) { return Stride(t, 0.4f); })},
        {"Jump_Intro", 0.4f, jump},
        {"Carry_Jump", 0.4f, carried(jump)},
        {"Fall", 0.5f, fall},
        {"Carry_Fall", 0.5f, carried(fall)},
        {"Land", 0.3f, land},
        {"Carry_Land", 0.3f, carried(land)},
        {"Attack_01", 0.5f, [](float t) { return Strike(t, 1.6f); }},
        {"Hammer_Swing", 0.6f, [](float t) { return Strike(t, 2.8f); }},
        {"Umbrella_Swing", 0.6f,
         [](float t) {
             Pose p = Strike(t, 1.2f);
             p.turn = 0.8f * Wave(t);
             return p;
         }},
        {"Hammer_Special", 1.0f,
         [](float t) {
             Pose p;
             // A whole turn ends facing the way it began.
             p.turn = 2 * kPi * t;
             p.armR = -1.5f;
             return p;
         }},
        {"Anvil_Weak_Attack", 0.6f,
         [](float t) {
             Pose p = ArmsUp(0, 0);
             p.armL = p.armR = -2.8f + 2.0f * t;
             return p;
         }},
        {"Anvil_Charge", 1.0f, [](float t) { return ArmsUp(t, 0.15f); }},
        {"Anvil_Release", 0.5f,
         [](float t) {
             // Starts from the raised arms of Anvil_Charge at -2.8 and throws them down to -1.2;
             // Anvil_Cancel starts from the same angle but lowers them to rest.
             Pose p;
             p.armL = p.armR = -2.8f + 1.6f * t;
             p.lean = 0.3f * t;
             return p;
         }},
        {"Anvil_Cancel", 0.4f,
         [](float t) {
             Pose p;
             p.armL = p.armR = -2.8f * (1 - t);
             return p;
         }},
        {"Umbrella_Walk", 1.0f, [=](float t) { return umbrellaUp(walk(t)); }},
        {"Umbrella_Special", 1.0f,
         [=](float t) {
             Pose p = umbrellaUp(Breathing(t));
             p.turn = 0.15f * Wave(t);
             return p;
         }},
        {"Umbrella_Float_Intro", 0.3f,
         [](float t) {
             Pose p;
             // Ends at the -3 of umbrellaUp, where Umbrella_Float goes on.
             p.armR = -3.0f * t;
             return p;
         }},
        {"Umbrella_Float", 1.0f,
         [=](float t) {
             Pose p = umbrellaUp({});
             p.legL = 0.2f * Wave(t);
             p.legR = -0.2f * Wave(t);
             return p;
         }},
        {"Umbrella_GetHit", 0.4f,
         [=](float t) {
             Pose p = umbrellaUp({});
             p.lean = -0.4f * Arc(t);
             return p;
         }},
        {"Push_Button", 0.5f,
         [](float t) {
             Pose p;
             p.armR = -1.5f * Arc(t);
             p.lean = 0.15f * Arc(t);
             return p;
         }},
        {"GetHit", 0.5f,
         [](float t) {
             Pose p;
             p.lean = -0.6f * Arc(t);
             p.nod = -0.4f * Arc(t);
             p.armL = p.armR = -0.7f * Arc(t);
             return p;
         }},
        {"Shrink", 0.5f, [](float t) { return Crouch(Arc(t)); }},
        {"Duct_In", 0.6f, [](float t) { return Crouch(t); }},
        {"Duct_Out", 0.6f, [](float t) { return Crouch(1 - t); }},
        {"Death_Hit", 1.0f, [](float t) { return Fall(t, -1.5f); }},
        {"Death_Pit", 1.0f, [](float t) { return ArmsUp(t, 0.5f); }},
        {"Death_Lava", 1.0f,
         [](float t) {
             Pose p = ArmsUp(t, 0.6f);
             // The negative drop makes the avatar leap 0.3 up and come back.
             p.drop = -0.3f * Arc(t);
             return p;
         }},
        {"Death_Water", 1.0f,
         [](float t) {
             Pose p = ArmsUp(t, 0.4f);
             p.drop = 0.5f * t;
             return p;
         }},
        {"Death", 1.0f, [](float t) { return Fall(t, 1.5f); }},
        {"Death_Flatten", 0.8f,
         [](float t) {
             Pose p = Crouch(std::min(1.0f, 4 * t));
             // Flat by a quarter of the clip and then still; the drop set here goes twice as deep
             // as the crouch alone.
             p.drop = 0.5f * std::min(1.0f, 4 * t);
             return p;
         }},
        {"Death_Electrocute", 1.0f,
         [](float t) {
             Pose p = ArmsUp(t, 0.3f);
             p.turn = 0.2f * Wave(t, 6);
             p.nod = 0.3f * Wave(t, 5);
             return p;
         }},
        {"Hugged", 1.0f,
         [](float t) {
             Pose p;
             p.armL = p.armR = 0.2f;
             p.turn = 0.3f * Wave(t, 2);
             return p;
         }},
        {"Drop",
         0.5f,
         [](float t) {
             Pose p = Holding({});
             p.armL = p.armR = -1.4f + 1.4f * t;
             return p;
         },
         {{0.6f, "GLOBAL_Drop"}}},
        {"Place", 0.6f,
         [](float t) {
             Pose p = Holding(Crouch(Arc(t)));
             // The arms go down from the carrying angle to rest while the body crouches and stands
             // up again.
             p.armL = p.armR = -1.4f * (1 - t);
             return p;
         }},
        {"Take", 0.6f, reachDown},
        {"Load", 0.6f,
         [](float t) {
             Pose p = Holding({});
             p.armL = p.armR = -1.4f - 0.6f * Arc(t);
             p.lean = 0.3f * Arc(t);
             return p;
         }},
        {"Pickup", 0.6f, reachDown},
        {"Throw",
         0.5f,
         [](float t) {
             Pose p;
             // The arms go from the carrying angle of -1.4 back over the head to -3 at half time,
             // then forward to -1. The event at 0.6 falls early in the forward swing, with the
             // arms at -2.6.
             p.armL = p.armR = t < 0.5f ? -1.4f - 1.6f * 2 * t : -3.0f + 2.0f * (2 * t - 1);
             p.lean = t < 0.5f ? -0.2f : 0.3f;
             return p;
         },
         {{0.6f, "GLOBAL_Throw"}}},
        {"Bollywood", 2.0f, [](float t) { return Dance(t, 0.6f, 3.0f, 0.1f, 0.03f); }},
        {"BreakDance", 2.0f,
         [](float t) {
             Pose p = Crouch(0.8f);
             p.turn = 2 * kPi * t;
             p.legL = 1.2f * Wave(t, 2);
             return p;
         }},
        {"Chicken_Dance", 2.0f,
         [](float t) {
             Pose p = Dance(t, 0, 0, 0.2f, 0.05f);
             p.armL = p.armR = -0.6f * std::abs(Wave(t, 4));
             p.nod = 0.3f * Wave(t, 8);
             return p;
         }},
        {"CountryDance", 2.0f, [](float t) { return Dance(t, 0.3f, 0.5f, 0.5f, 0.04f); }},
        {"Dance_Idle", 2.0f, [](float t) { return Dance(t, 0.1f, 0.3f, 0.1f, 0.03f); }},
        {"PopDance", 2.0f, [](float t) { return Dance(t, 0.4f, 2.0f, 0.3f, 0.06f); }},
        {"Popping_Dance", 2.0f,
         [](float t) {
             Pose p = Dance(t, 0.2f, 1.5f, 0.2f, 0.02f);
             // Rounding leaves only -1, 0 and 1, so the head snaps between three positions.
             p.nod = 0.2f * std::round(Wave(t, 4));
             return p;
         }},
        {"RiverDance", 2.0f,
         [](float t) {
             Pose p;
             p.drop = 0.05f * std::abs(Wave(t, 4));
             // The left leg kicks on the positive half of the wave and the right one on the
             // negative half, so they take turns, four kicks each.
             p.legL = -0.8f * std::max(0.0f, Wave(t, 4));
             p.legR = -0.8f * std::max(0.0f, -Wave(t, 4));
             return p;
         }},
        {"Riverdance_Finish", 2.0f,
         [](float t) {
             Pose p;
             // The factor 1 - t lets the kicks die away while the arms rise to the final pose.
             p.legL = -0.8f * std::max(0.0f, Wave(t, 4)) * (1 - t);
             p.armL = p.armR = -2.8f * t;
             return p;
         }},
        {"RunningMan", 2.0f, [](float t) { return Stride(4 * t - std::floor(4 * t), 0.9f); }},
        {"Robot_Dance", 2.0f,
         [](float t) {
             Pose p;
             // Rounded to steps of 0.25, the turn moves in jerks up to 0.5 each way. The right arm
             // runs a quarter of a wave ahead of the left, so at the start it is up while the left
             // is down.
             p.turn = 0.5f * std::round(2 * Wave(t)) / 2;
             p.armL = -1.5f * std::round(std::abs(Wave(t, 2)));
             p.armR = -1.5f * std::round(std::abs(Wave(t + 0.125f, 2)));
             return p;
         }},
    };
}

// The grab sphere reaches out only while the avatar picks up, takes, places or loads, so that each
// of those moves touches what it is aimed at anew.
tools::AnimationTrack GrabSphere(const tools::RigInput& rig, const std::string& clip)
{
    // A new clip that has to touch something must be added here under the same name as in Moves,
    // or its sphere stays shut.
    const char* const grabbing[] = {"Pickup", "Take", "Place", "Load"};
    const bool on = std::find(std::begin(grabbing), std::end(grabbing), clip) != std::end(grabbing);
    tools::AnimationTrack sphere = TrackOf(rig, "ColSphere1_AltAction");
    sphere.rotations = {{0, 0, 0, 1}};
    // Open means the size the bone has in the rig, held by a single key for the whole clip.
    for (const tools::RigBone& bone : rig.bones)
        if (bone.name == sphere.name && on)
            sphere.scales = {bone.scale};
    // A scale of 0 shrinks the sphere to a point.
    if (!on)
        sphere.scales = {{0, 0, 0}};
    return sphere;
}

tools::AnimationInput Animate(const tools::RigInput& rig, const Move& move)
{
    tools::AnimationInput clip;
    clip.framesPerSecond = 30;
    // One frame more than the intervals, so that both ends of the clip have a key: 2 seconds make
    // 61 frames. Rounding keeps a product just below a whole number from losing a frame. A clip
    // needs at least two frames, as the loop divides by frameCount - 1.
    clip.frameCount = std::uint32_t(std::lround(move.seconds * 30)) + 1;
    tools::AnimationTrack pelvis = TrackOf(rig, "Avatar Pelvis"), spine = TrackOf(rig, "Avatar Spine1"),
                          head = TrackOf(rig, "Avatar Head"), armL = TrackOf(rig, "Avatar L_UpperArm"),
                          armR = TrackOf(rig, "Avatar R_UpperArm"), legL = TrackOf(rig, "Avatar L_Thigh"),
                          legR = TrackOf(rig, "Avatar R_Thigh");
    // The rest position is kept before the keys are cleared, because every frame's drop is
    // measured from it. The other bones only turn and keep the positions that TrackOf gave them.
    const std::array<float, 3> rest = pelvis.positions[0];
    pelvis.positions.clear();
    for (std::uint32_t f = 0; f < clip.frameCount; ++f) {
        const Pose p = move.pose(float(f) / float(clip.frameCount - 1));
        pelvis.positions.push_back({rest[0], rest[1] - p.drop, rest[2]});
        pelvis.rotations.push_back(TurnAbout(1, p.turn));
        spine.rotations.push_back(TurnAbout(0, p.lean));
        head.rotations.push_back(TurnAbout(0, p.nod));
        armL.rotations.push_back(TurnAbout(0, p.armL));
        armR.rotations.push_back(TurnAbout(0, p.armR));
        legL.rotations.push_back(TurnAbout(0, p.legL));
        legR.rotations.push_back(TurnAbout(0, p.legR));
    }
    clip.tracks = {pelvis, spine, head, armL, armR, legL, legR, GrabSphere(rig, move.name)};
    // Events are given as a part of the clip and stored in seconds: 0.6 of the half-second Throw
    // is 0.3.
    for (const auto& [part, name] : move.events)
        clip.events.push_back({part * move.seconds, 0, name});
    return clip;
}

tools::MaterialInput Coat()
{
    tools::MaterialInput material;
    material.name = "avatar_coat";
    tools::MaterialLayerDefinition texture;
    texture.texture = "demo";
    material.definitions = {texture};
    // The slot holds an index into definitions, so 0 means the one layer above.
    material.slots[tools::MaterialInput::kLayer0] = 0;
    return material;
}

}  // namespace

void WriteDemoAvatar(const std::string& folder)
{
    for (int species = 0; species < tal::species_count(); ++species) {
        const tools::RigInput rig = DemoSpeciesRig(species);
        const auto write = [&](const std::string& file, const std::vector<DemoBox>& boxes,
                               const std::vector<Move>& moves) {
            const tools::MeshRecordBytes mesh = tools::WriteMesh(DemoBoxMesh(rig, boxes));
            tools::ResourceWriter resource;
            const std::uint32_t coat = resource.AddMaterial(tools::WriteMaterial(Coat()));
            // A mesh may come in several fragment groups, and each needs a material entry; here
            // all of them share the one coat.
            const std::vector<std::uint32_t> fragmentMaterials(mesh.fragmentGroups.size(), coat);
            const std::uint32_t skeleton = resource.AddRig("Avatar", tools::WriteRig(rig));
            for (const Move& move : moves)
                resource.AddAnimation(move.name, tools::WriteAnimation(Animate(rig, move)));
            // The model is named after its file up to the first dot. Skeleton, mesh and material
            // are passed as the indices the resource gave them, so they have to be added before
            // the model that uses them.
            resource.AddModel(file.substr(0, file.find('.')), std::int32_t(skeleton), resource.AddMesh(mesh.record),
                              fragmentMaterials);
            tools::ReplaceFile(folder + "/" + file, resource.Write());
        };
        const std::vector<Move> moves = Moves();
        write(tal::character_model_name(species), DemoPelvis(), moves);
        write(tal::store_model_name(species), DemoPelvis(), {moves.front()});
        const int parts = tal::item_count(tal::body_category) / tal::species_count();
        // Each part is built on the same rig as the character model of its species, so its bones
        // match that model's clips; WriteDemoAnimals later reads these files back to pack them.
        for (int part = 0; part < parts; ++part)
            write(tal::get_item(tal::body_category, species * parts + part)->model, DemoBodyPart(species, part), {});
    }
}
