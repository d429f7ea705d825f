#pragma once
// The effects the demo figure's animation events and effect locator start, sized for the
// figure: "Full_Player_Swish", "Full_Player_Land" and "Full_Mallcop_Dizzy_Stars".

#include "particle/ParticleBankWriter.h"

// Adds them, with the particle they emit, to a bank drawn by its first renderer.
void AddDemoEventEffects(tools::particle::ParticleBank& bank);
