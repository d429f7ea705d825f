#pragma once

#include "support/DemoVolume.h"

// The sound effects the game's events and entities play, by file name: the player's moves and
// footsteps, the weapons, the enemies' and bosses' hits, deaths and loops, the coin scatter and
// the mechanisms. Each is shaped by what it stands for (a jump rises, a death falls, a hit is a
// burst of noise, a swing a swoosh) so that they can be told apart by ear.
std::vector<DemoFile> DemoEffectSounds();
