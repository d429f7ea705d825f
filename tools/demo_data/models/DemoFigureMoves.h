#pragma once
// What the demo figure's level entities read of it: collision spheres and an effect locator as
// nodes of its rig, and clips whose events are the level's named animation events.

#include <string>
#include <utility>
#include <vector>

#include "model/AnimationWriter.h"
#include "model/RigWriter.h"

// Adds, under the figure's bones, "ColSphere1_Hit" (the body), "ColSphere2_Hit" (the head),
// "ColSphere1_Touch" (the right hand), "ColSphere1_World" (round the hips) and the locator
// "VFX_Dizzy_Enemy" above the head. A sphere's size is its node's scale.
void AddFigureNodes(tools::RigInput& rig);

// "Walk" (1 s; "Player_Footstep_02" and "Player_Footstep_03" at the hips), "Attack" (0.5 s;
// "Player_Normal_Attack" at the right arm) and "Land" (0.5 s; "Player_Land" at the hips).
std::vector<std::pair<std::string, tools::AnimationInput>> FigureClips(const tools::RigInput& rig);
