#pragma once

#include <string>
#include <vector>

// Writes the two ghosts of the banshee fights into the folder: "Banshee.model" ("Idle" 60 frames,
// "Trap" 90, "Captured" 60, at 60 a second), a floating figure in a gown with reaction and touch
// spheres, and "Gorvane.model" ("Idle" 60, "Captured" 80, "Captured_Idle" 60), the ghost captain,
// without collision. Throws when they cannot be written.
void WriteDemoBansheeModels(const std::string& folder);

// Their file names, for the volumes of the arenas that hold them.
extern const std::vector<const char*> kDemoBansheeModels;
