#pragma once
// The effects the level entities start: the collect bursts of the pickup kinds
// ("Full_Coin_Collect_Reg", "_Gold", "_Platinum", "_Clothes", "Full_Collect_Health"), the glow over
// things to take or use ("Full_Object_Interact_Const") and the splash of water death zones
// ("Full_Water_Splash_Large"), the burst of a thrown cauldron ("Full_Cauldron_Burst") and the air
// round the vents of a duct ("Full_Area91_Vent_Vortex", upright, and "_H", in a wall).

#include "particle/ParticleBankWriter.h"

// Adds them, with the particles they emit and a renderer like the bank's first, to the bank.
void AddDemoEntityEffects(tools::particle::ParticleBank& bank);
