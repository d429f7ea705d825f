#pragma once

#include <string>

// Writes the particle banks of the levels' themes into the folder, drawn with
// "spark.texture": "Fx_mall.pfb" ("Mall_Dust", pale dust drifting up, and "Mall_Sparkle", a
// short glint) and "Fx_Cheese_Mines.pfb" ("Cheese_Drip", yellow drops that fall, and
// "Cheese_Steam", a slow rising haze), "Fx_Area_91.pfb" ("Area91_Glow", green motes, and
// "Full_Area91_Agent_Appear", a burst of them), "fx_Vexco_Test.pfb" ("Labs_Bubbles", rising
// bubbles), "fx_Boss_Pizza_Oven.pfb" ("Full_Pizza_Hit", a splash of sauce), and the other bosses'
// banks, empty until the bosses bring their effects.
void WriteDemoThemeBanks(const std::string& folder);
