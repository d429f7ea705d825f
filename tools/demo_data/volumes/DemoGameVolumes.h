#pragma once

#include <string>

// Packs the game's volumes into the folder, from the demo files already written there and from
// pictures, sounds and sheets of their own: "boot.vol" (the text sheets and the cursor), the four
// splash volumes, "loading.vol", "permanent.vol" (fonts, menu sounds and pictures, "Pause.wave",
// the entities' and effects' sounds),
// "front_end.vol" (the front end's pictures, the planet and "TitleMusic.wave"), "cin.vol" and "d1.vol" (the first
// cinematic's rows of "CinematicDialogs.text"); throws when one cannot be made or written.
void WriteDemoGameVolumes(const std::string& folder);
