#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/MeshWriter.h"
#include "model/RigWriter.h"

// The characters' shared build: the avatar's rig (feet on the ground at the origin, the bones
// "Avatar Pelvis", "Avatar Spine1", "Avatar Head", the arms with the node "Avatar
// R_Hand_AttachNub", the legs, then the collision spheres of the avatar's purposes as nodes whose
// scale is their size) and the boxes of the ten body parts in the catalogue's order (ears, feet,
// hand_l, hand_r, head, legs, torso, arms, neck, tail).

enum DemoBone : std::uint16_t { kPelvis = 1, kSpine, kHead, kArmL, kArmR, kHand, kLegL, kLegR };

struct DemoBox {
    std::uint16_t bone;
    std::array<float, 3> low, high;
};

// The rig every species' rig starts with; clothing binds to these bones only.
tools::RigInput DemoAvatarRig();
// The species' rig: the avatar's and a bone of the species' own, "<Species> Mark", inside the
// chest, which every body part of the species is skinned to in part, so that a part binds to its
// own species' rig and to no other.
tools::RigInput DemoSpeciesRig(int species);
// The boxes of body part 0 to 9 as the avatar has it, which clothing covers.
std::vector<DemoBox> DemoPartShape(int part);
// The boxes of body part 0 to 9 of the species: the avatar's parts, the head with a snout of the
// species' shape, and each part with a small block on the species' bone, hidden in the chest.
std::vector<DemoBox> DemoBodyPart(int species, int part);
// The pelvis, which only the level's character model holds.
std::vector<DemoBox> DemoPelvis();
// The boxes skinned to the rig, texture coordinates in two sets.
tools::MeshInput DemoBoxMesh(const tools::RigInput& rig, const std::vector<DemoBox>& boxes);
