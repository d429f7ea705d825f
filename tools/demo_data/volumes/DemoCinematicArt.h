#pragma once

#include <vector>

#include "support/DemoVolume.h"

// What every cutscene shares, packed into "cin.vol": the bar, the default background and two
// views of each place the story visits, every speaker's portraits in four expressions (smiling,
// neutral, surprised, cross; the captain has three) and the blank one, the slide and confirm
// sounds, "CinematicMusic.wave" and the voices the demo's rows name, "Voice_Hoppel.wave" and
// "Voice_Nibbles.wave".
std::vector<DemoFile> DemoCinematicArt();
