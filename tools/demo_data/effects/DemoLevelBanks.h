#pragma once

#include <string>

// Writes the particle banks every level loads into the folder: "fx_Global.pfb" with the demo bank's
// effects and those the animation events start, and an empty "fx_enemy.pfb".
void WriteDemoLevelBanks(const std::string& folder);
