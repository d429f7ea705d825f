#pragma once

#include <string>

// Writes "Alien_Machine.model" into the folder: Area 91's boss, a machine 7.2 high (8.7 with its
// antenna) facing +z between two columns, with its glowing core at height 6 in the chamber at the
// top, where the reaction and touch spheres that take the avatar's blows sit, and the clips
// "Idle", "GetHit" (20 frames) and "Death" (60). Throws when it cannot be written.
void WriteDemoAlienMachine(const std::string& folder);
