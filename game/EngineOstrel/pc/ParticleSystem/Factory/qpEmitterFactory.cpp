/*
 * Turns a numeric kind code into a constructed emitter through a constant table of function
 * pointers, one instantiation of Make for each emitter class. CreateEmitterFromDefinition takes
 * the code from the definition, builds the emitter through CreateEmitter and then initialises it,
 * so the range check there covers both ways in. The emitter goes on using the definition it was
 * given, which must therefore outlive it.
 */
#include "ParticleSystem/Factory/qpEmitterFactory.h"

#include "ParticleSystem/BeamEmitter/qpParticleEmitterBeam.h"
#include "ParticleSystem/ComboEmitter/qpParticleEmitterCombo.h"
#include "ParticleSystem/EffectFile/EmitterDefinition.h"
#include "ParticleSystem/PointEmitters/qpParticleEmitterBurst.h"
#include "ParticleSystem/PointEmitters/qpParticleEmitterFan.h"
#include "ParticleSystem/PointEmitters/qpParticleEmitterRay.h"
#include "ParticleSystem/RegionEmitter/qpParticleEmitterRegion.h"
#include "Win/Os/Exception.h"

namespace Ostrel {

namespace {

using Create = std::unique_ptr<qpParticleEmitterBase> (*)(qpParticleManager* pool);

template <class Kind>
std::unique_ptr<qpParticleEmitterBase> Make(qpParticleManager* pool)
{
    return std::make_unique<Kind>(pool);
}

// By kind code.
constexpr Create kKinds[ParticleBank::kEmitterKindCount] = {
    Make<qpParticleEmitterRay>,    Make<qpParticleEmitterFan>,  Make<qpParticleEmitterBurst>,
    Make<qpParticleEmitterRegion>, Make<qpParticleEmitterBeam>, Make<qpParticleEmitterCombo>,
};

}  // namespace

std::unique_ptr<qpParticleEmitterBase> CreateEmitter(std::uint32_t kind, qpParticleManager* pool)
{
    // The code is unsigned, so this one comparison rejects each index outside kKinds.
    if (kind >= ParticleBank::kEmitterKindCount)
        ThrowFormat("Particle emitter kind %u is not a known kind", kind);
    return kKinds[kind](pool);
}

std::unique_ptr<qpParticleEmitterBase> CreateEmitterFromDefinition(const std::uint8_t* definition,
                                                                   qpParticleManager* pool)
{
    std::unique_ptr<qpParticleEmitterBase> emitter = CreateEmitter(ParticleBank::EmitterKindOf(definition), pool);
    emitter->InitFromDefinition(definition);
    return emitter;
}

}  // namespace Ostrel
