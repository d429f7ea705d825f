/*
 * Gives the demo figure its extra nodes and its three clips. AddFigureNodes appends the nodes to a
 * rig whose bones already exist, finding each parent by name. FigureClips builds each clip from
 * the same rig: Clip sets the length, TrackOf starts a track at the bone's rest position, and a
 * loop adds one key per frame with Progress as its clock.
 */
#include "models/DemoFigureMoves.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "models/DemoFigure.h"

namespace {

constexpr float kPi = 3.14159265f;

// Returns the first match; an unknown name throws, so a misspelt parent stops the writing.
std::uint16_t BoneIndex(const tools::RigInput& rig, const std::string& name)
{
    for (std::size_t b = 0; b < rig.bones.size(); ++b)
        if (rig.bones[b].name == name)
            return std::uint16_t(b);
    throw std::invalid_argument("the figure has no bone \"" + name + "\"");
}

// seconds x 30 + 1 keys, so that the last key closes the clip.
tools::AnimationInput Clip(float seconds)
{
    tools::AnimationInput clip;
    clip.framesPerSecond = 30;
    // 0.5 seconds gives 16 keys and 1 second gives 31.
    clip.frameCount = std::uint32_t(std::lround(seconds * 30)) + 1;
    return clip;
}

// Runs from 0 at the first key to exactly 1 at the last; the clip needs at least two frames, or
// this divides by zero.
float Progress(const tools::AnimationInput& clip, std::uint32_t frame)
{
    return float(frame) / float(clip.frameCount - 1);
}

// The arms swing against each other and the hips bob twice a step cycle; a foot lands at each
// low point.
tools::AnimationInput Walk(const tools::RigInput& rig)
{
    tools::AnimationInput walk = Clip(1.0f);
    tools::AnimationTrack hips = TrackOf(rig, "Hips"), left = TrackOf(rig, "ArmL"), right = TrackOf(rig, "ArmR");
    // Copied before the clear, as the keys below are offsets from this rest position.
    const std::array<float, 3> rest = hips.positions[0];
    hips.positions.clear();
    for (std::uint32_t f = 0; f < walk.frameCount; ++f) {
        const float phase = 2 * kPi * Progress(walk, f);
        // From a rest height of 1 the hips are at 1.05 at the start and at 0.95 a quarter and
        // three quarters through, where the footstep events sit.
        hips.positions.push_back({rest[0], rest[1] + 0.05f * std::cos(2 * phase), rest[2]});
        // No turn, but TrackOf leaves the rotations empty, so the track gets one for each
        // position.
        hips.rotations.push_back(TurnAbout(1, 0));
        left.rotations.push_back(TurnAbout(0, 0.5f * std::sin(phase)));
        right.rotations.push_back(TurnAbout(0, -0.5f * std::sin(phase)));
    }
    walk.tracks = {hips, left, right};
    walk.events = {{0.25f, 0, "Player_Footstep_02"}, {0.75f, 0, "Player_Footstep_03"}};
    return walk;
}

// The right arm rises behind the head and strikes down in front.
tools::AnimationInput Attack(const tools::RigInput& rig)
{
    tools::AnimationInput attack = Clip(0.5f);
    tools::AnimationTrack arm = TrackOf(rig, "ArmR");
    for (std::uint32_t f = 0; f < attack.frameCount; ++f) {
        const float t = Progress(attack, f);
        // Climbs to 2.6 radians at t = 0.4, then falls more slowly to 0 at t = 1; at t = 0.7 it is
        // 1.3.
        const float lift = t < 0.4f ? 2.6f * t / 0.4f : 2.6f * (1 - (t - 0.4f) / 0.6f);
        arm.rotations.push_back(TurnAbout(0, -lift));
    }
    attack.tracks = {arm};
    attack.events = {{0.25f, 0, "Player_Normal_Attack"}};
    return attack;
}

// The hips sink and come back up while the spine bends forward.
tools::AnimationInput Land(const tools::RigInput& rig)
{
    tools::AnimationInput land = Clip(0.5f);
    tools::AnimationTrack hips = TrackOf(rig, "Hips"), spine = TrackOf(rig, "Spine");
    const std::array<float, 3> rest = hips.positions[0];
    hips.positions.clear();
    for (std::uint32_t f = 0; f < land.frameCount; ++f) {
        // Half a sine wave: 0 at both ends, so the clip starts and ends in the rest pose, and
        // deepest midway.
        const float dip = std::sin(kPi * Progress(land, f));
        hips.positions.push_back({rest[0], rest[1] - 0.25f * dip, rest[2]});
        hips.rotations.push_back(TurnAbout(1, 0));
        spine.rotations.push_back(TurnAbout(0, 0.35f * dip));
    }
    land.tracks = {hips, spine};
    land.events = {{0.0f, 0, "Player_Land"}};
    return land;
}

}  // namespace

void AddFigureNodes(tools::RigInput& rig)
{
    const auto add = [&rig](const char* name, const char* parent, std::array<float, 3> at, float size) {
        // Nodes go at the end, so the bone indices the mesh's skin uses stay valid.
        tools::RigBone node{name, BoneIndex(rig, parent), at};
        node.scale = {size, size, size};
        rig.bones.push_back(node);
    };
    add("ColSphere1_Hit", "Spine", {0, 0.35f, 0}, 0.45f);
    add("ColSphere2_Hit", "Head", {0, 0.2f, 0}, 0.3f);
    // The arm's bone rests at (0.45, 1.9, 0), so this lands at (0.5, 1.1, 0), the arm's lower end.
    add("ColSphere1_Touch", "ArmR", {0.05f, -0.8f, 0}, 0.15f);
    add("ColSphere1_World", "Hips", {0, 0.4f, 0}, 0.6f);
    add("VFX_Dizzy_Enemy", "Head", {0, 0.7f, 0}, 1.0f);
}

std::vector<std::pair<std::string, tools::AnimationInput>> FigureClips(const tools::RigInput& rig)
{
    return {{"Walk", Walk(rig)}, {"Attack", Attack(rig)}, {"Land", Land(rig)}};
}
