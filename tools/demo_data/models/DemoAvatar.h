#pragma once

#include <string>

// Writes "Ch_Standard.model", the default dog the player walks as, and its ten body parts
// ("Ch_Standard_Ears.model" to "Ch_Standard_Tail.model"): boxes skinned to one rig ("Avatar
// Pelvis", "Avatar Spine1", "Avatar Head", the arms with the node "Avatar R_Hand_AttachNub",
// the legs), textured with "demo.texture" until the avatar puts its skin on. The main model
// holds the pelvis, the collision spheres of the avatar's purposes ("ColSphere1_Reaction",
// "ColSphere1_Touch", "ColSphere1_Action", "ColSphere1_Hit", "ColSphere2_Hit",
// "ColSphere1_Shield", "ColSphere1_AltAction") as nodes whose scale is their size, and every
// clip the avatar plays, each a short motion of its own: footsteps in "Walk", "GLOBAL_Throw" in
// "Throw" and "GLOBAL_Drop" in "Drop". Throws when it cannot be written.
void WriteDemoAvatar(const std::string& folder);
