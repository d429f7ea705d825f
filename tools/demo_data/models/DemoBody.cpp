/*
 * Describes the characters as boxes, each tied to one bone, and builds the rigs those boxes are
 * skinned to. DemoSpeciesRig extends DemoAvatarRig by one bone and DemoBodyPart puts a block on
 * that same bone, so the two must agree on its number. DemoBoxMesh then joins a rig and a list of
 * boxes into a mesh. Species (0 to 3) and part (0 to 9) index the tables unchecked.
 */
#include "models/DemoBody.h"

#include <string>

#include "models/DemoFigure.h"

namespace {

const char* const kSpeciesNames[4] = {"Bird", "Horse", "Cat", "Dog"};

// The snout on the front of the head, a shape of each species' own.
const DemoBox kSnouts[4] = {
    {kHead, {-0.04f, 1.25f, 0.25f}, {0.04f, 1.3f, 0.45f}},  // a beak
    {kHead, {-0.09f, 1.17f, 0.25f}, {0.09f, 1.33f, 0.5f}},  // a long muzzle
    {kHead, {-0.05f, 1.23f, 0.25f}, {0.05f, 1.28f, 0.3f}},  // a small nose
    {kHead, {-0.08f, 1.2f, 0.25f}, {0.08f, 1.3f, 0.37f}},   // a muzzle
};

const std::vector<DemoBox> kParts[10] = {
    {{kHead, {-0.18f, 1.45f, -0.03f}, {-0.1f, 1.62f, 0.03f}}, {kHead, {0.1f, 1.45f, -0.03f}, {0.18f, 1.62f, 0.03f}}},
    {{kLegL, {-0.2f, 0, -0.08f}, {-0.06f, 0.08f, 0.16f}}, {kLegR, {0.06f, 0, -0.08f}, {0.2f, 0.08f, 0.16f}}},
    {{kArmL, {-0.39f, 0.62f, -0.06f}, {-0.25f, 0.72f, 0.06f}}},
    {{kArmR, {0.25f, 0.62f, -0.06f}, {0.39f, 0.72f, 0.06f}}},
    {{kHead, {-0.2f, 1.15f, -0.2f}, {0.2f, 1.45f, 0.25f}}},
    {{kLegL, {-0.2f, 0.08f, -0.08f}, {-0.06f, 0.5f, 0.08f}}, {kLegR, {0.06f, 0.08f, -0.08f}, {0.2f, 0.5f, 0.08f}}},
    {{kSpine, {-0.25f, 0.6f, -0.18f}, {0.25f, 1.0f, 0.18f}}},
    {{kArmL, {-0.38f, 0.72f, -0.07f}, {-0.26f, 1.1f, 0.07f}}, {kArmR, {0.26f, 0.72f, -0.07f}, {0.38f, 1.1f, 0.07f}}},
    {{kSpine, {-0.08f, 1.0f, -0.08f}, {0.08f, 1.15f, 0.08f}}},
    {{kPelvis, {-0.04f, 0.55f, -0.4f}, {0.04f, 0.62f, -0.15f}}},
};

constexpr int kHeadPart = 4;

}  // namespace

tools::RigInput DemoAvatarRig()
{
    tools::RigInput rig;
    // The order must match DemoBone, whose values are indices into this list after the root at 0.
    // Positions are offsets from the parent.
    rig.bones = {{"Avatar", tools::RigBone::kRoot, {0, 0, 0}},
                 {"Avatar Pelvis", 0, {0, 0.55f, 0}},
                 {"Avatar Spine1", kPelvis, {0, 0.15f, 0}},
                 {"Avatar Head", kSpine, {0, 0.5f, 0}},
                 {"Avatar L_UpperArm", kSpine, {-0.3f, 0.4f, 0}},
                 {"Avatar R_UpperArm", kSpine, {0.3f, 0.4f, 0}},
                 {"Avatar R_Hand_AttachNub", kArmR, {0.05f, -0.42f, 0.05f}},
                 {"Avatar L_Thigh", kPelvis, {-0.13f, -0.05f, 0}},
                 {"Avatar R_Thigh", kPelvis, {0.13f, -0.05f, 0}}};
    // Spheres are appended after the nine bones so that the DemoBone numbers hold; the seven of
    // them take the indices 9 to 15.
    const auto sphere = [&rig](const char* name, std::uint16_t parent, std::array<float, 3> at, float size) {
        tools::RigBone node{name, parent, at};
        node.scale = {size, size, size};
        rig.bones.push_back(node);
    };
    sphere("ColSphere1_Reaction", kSpine, {0, 0.1f, 0}, 0.5f);
    sphere("ColSphere1_Touch", kSpine, {0, 0.1f, 0}, 0.45f);
    sphere("ColSphere1_Action", kHand, {0, 0, 0.1f}, 0.3f);
    sphere("ColSphere1_Hit", kHand, {0, -0.05f, 0.15f}, 0.35f);
    sphere("ColSphere2_Hit", kLegR, {0, -0.4f, 0.1f}, 0.25f);
    sphere("ColSphere1_Shield", kHand, {0, 0.6f, 0}, 0.6f);
    sphere("ColSphere1_AltAction", kSpine, {0, 0.1f, 0.8f}, 0.6f);
    return rig;
}

tools::RigInput DemoSpeciesRig(int species)
{
    tools::RigInput rig = DemoAvatarRig();
    rig.bones.push_back({std::string(kSpeciesNames[species]) + " Mark", kSpine, {0, 0.2f, 0}});
    return rig;
}

std::vector<DemoBox> DemoPartShape(int part)
{
    return kParts[part];
}

std::vector<DemoBox> DemoBodyPart(int species, int part)
{
    std::vector<DemoBox> boxes = kParts[part];
    if (part == kHeadPart)
        boxes.push_back(kSnouts[species]);
    // The first index after the avatar's rig, 16, which is where DemoSpeciesRig appends the
    // species' bone.
    const auto mark = std::uint16_t(DemoAvatarRig().bones.size());
    // Centred at 0.9, where that bone rests (0.55 + 0.15 + 0.2), and so within the torso's box
    // from 0.6 to 1.0.
    boxes.push_back({mark, {-0.01f, 0.89f, -0.01f}, {0.01f, 0.91f, 0.01f}});
    return boxes;
}

std::vector<DemoBox> DemoPelvis()
{
    return {{kPelvis, {-0.2f, 0.45f, -0.15f}, {0.2f, 0.6f, 0.15f}}};
}

// Bone numbers are used as they stand, so boxes from DemoBodyPart need the rig of DemoSpeciesRig;
// the avatar's own ends at 15.
tools::MeshInput DemoBoxMesh(const tools::RigInput& rig, const std::vector<DemoBox>& boxes)
{
    tools::MeshInput mesh;
    mesh.texCoords.resize(2);
    mesh.bones = RestBones(rig);
    for (const DemoBox& box : boxes)
        AddBox(mesh, box.low, box.high, box.bone, 0);
    return mesh;
}
