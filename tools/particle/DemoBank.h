#pragma once
// The demo particle bank: an effect of every emitter kind (burst, fan, ray, region, beam, combo)
// whose properties and modules between them use all forty value types, and "spark_burst", sparks
// that fly up, fall and fade; drawn with the textures "spark.texture" and "beam.texture".

#include "particle/ParticleBankWriter.h"

namespace tools::particle {

ParticleBank DemoParticleBank();

}  // namespace tools::particle
