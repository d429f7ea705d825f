#pragma once

#include <string>

// Writes the models of the things the avatar carries, drops and loads into the folder: the four
// crystals "Crystal_Red.model" to "Crystal_Yellow.model", "Cannon_Ball.model" and "Cauldron.model"
// (each with the clip "Idle"); "Falling_Anvil.model" ("Idle", "Land"); "Pirate_Cannon.model"
// ("Close", "Open", "Fire"; a Reaction, an Action and an AltReaction sphere) and
// "CrystalTotem.model" ("Totem_Idle" and a beam clip of each crystal's colour; an AltReaction
// sphere to place on, a Reaction sphere to take from).
void WriteDemoCarryables(const std::string& folder);
