#pragma once

#include <vector>

#include "support/DemoVolume.h"

// What every cutscene shares, packed into "cin.vol": the bar, the default background and two
// others, the portraits of the two speakers of the demo's cutscenes in two expressions each,
// the slide and confirm sounds, "CinematicMusic.wave" and the voices "Voice_Hoppel.wave" and
// "Voice_Nibbles.wave".
std::vector<DemoFile> DemoCinematicArt();
