#pragma once

#include <string>
#include <vector>

// Writes the models of the smaller enemies into the folder, each with the spheres of the mask
// 0x1FC and its clips: "Cheese_Chomper.model" ("Move", "Death"), "MOVEX_Juicer_Red.model",
// "MOVEX_Juicer_Purple.model" and "Skull.model" ("Idle", "Move", "GetHit"), "Creepy_Ghost.model"
// ("Idle", "FadeIn", "FadeOut"), "Discombobulated_Gorvane_Head.model" ("Idle", "Dizzy", "GetHit",
// "FadeIn", "FadeOut"), "Vacuum_Base.model" ("Close", "Open"), "MOVEX_Vacuum.model" ("Idle",
// "Startle", "Spawn", "Move", "GetHit"), "MOVEX_Bomb_Toaster.model" ("Idle", "Move", "GetHit"),
// "Bomb.model" ("Idle", "Explode") and "Cannon_Rider.model" ("Fire", "FadeIn", "FadeOut"). Throws
// when they cannot be written.
void WriteDemoMonsterModels(const std::string& folder);

// Their file names, for the volumes of the levels that hold them.
extern const std::vector<const char*> kDemoMonsterModels;
