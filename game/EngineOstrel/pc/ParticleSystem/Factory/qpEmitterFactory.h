#pragma once
// Makes emitters by kind code, from the table of the kinds this engine has.

#include <cstdint>
#include <memory>

#include "ParticleSystem/Emitter/qpParticleEmitterBase.h"

namespace Ostrel {

// A new emitter of the kind on the pool, not yet initialised. A code beyond the six kinds throws
// Ostrel::Exception "Particle emitter kind <code> is not a known kind".
std::unique_ptr<qpParticleEmitterBase> CreateEmitter(std::uint32_t kind, qpParticleManager* pool);
// The emitter of the definition's kind, initialised from the definition.
std::unique_ptr<qpParticleEmitterBase> CreateEmitterFromDefinition(const std::uint8_t* definition,
                                                                   qpParticleManager* pool);

}  // namespace Ostrel
