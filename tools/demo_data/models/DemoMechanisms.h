#pragma once

#include <string>

// Writes the models of the level mechanisms into the folder, each with its clips:
// "Door_Slide.model" ("Open", with a sound and an effect event; a World sphere), "Lever.model"
// ("Pull"; a Reaction sphere), "Gate.model" ("Raise"; a World sphere),
// "RuradoVezuz_Bridge_Top.model" (clip 0 one whole turn about the vertical), "ShrinkMachine.model"
// ("Idle", "Activate", "Deactivate"; the spheres the machine's mask selects), "Crate_Break.model"
// ("Break"; a Reaction sphere), "Gator.model" ("Snap") and "Falling_Platform_Wood_01.model"
// ("Fall").
void WriteDemoMechanisms(const std::string& folder);
