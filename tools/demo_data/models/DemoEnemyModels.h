#pragma once

#include <string>

// Writes the enemies' models into the folder, each a figure of blocks skinned whole to its bone
// "Root", with the collision spheres its enemy carries as nodes and clips that bob and sway it:
// "FBI_Agent.model" (dark suit), "Mall_Cop.model" (blue) and "Boss_Agent.model" (grey), with
// "Idle", "Walk", "GetHit", "Recover", "Dizzy", "HitWall", "Hug", "Hug_Intro", "Hug_Outro",
// "Alert", the node "Dummy001" in front of the chest and spheres of every kind of the mask 0x3FC;
// "Robot_Sentry.model" (a turret on a post), with "Idle", "Move", "Fire_Intro", "Fire",
// "Fire_Outro", "GetHit" and spheres of the mask 0x1FC; "MOVEX_Fan.model" (a hovering fan), with
// "Idle", "Move", "GetHit" and its reaction and hit spheres. Throws when they cannot be written.
void WriteDemoEnemyModels(const std::string& folder);
