#pragma once

#include <string>

// Writes the particle banks of the house levels' themes into the folder, drawn with
// "spark.texture": "Fx_mall.pfb" ("Mall_Dust", pale dust drifting up, and "Mall_Sparkle", a
// short glint) and "Fx_Cheese_Mines.pfb" ("Cheese_Drip", yellow drops that fall, and
// "Cheese_Steam", a slow rising haze).
void WriteDemoThemeBanks(const std::string& folder);
