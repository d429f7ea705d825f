#pragma once
// The effects of the enemies: the sentry robot's beam, a red glow drawn along its flight
// ("Full_Robot_Sentry_Beam_Body"), and the burst where the beam ends ("Full_Robot_Sentry_Beam_Hit").

#include "particle/ParticleBankWriter.h"

// Adds them, with the particles they emit and a renderer like the bank's first, to the bank.
void AddDemoEnemyEffects(tools::particle::ParticleBank& bank);
