#include "ParticleSystem/Factory/qpEmitterFactory.h"

#include "ParticleSystem/EffectFile/EmitterDefinition.h"
#include "ParticleSystem/PointEmitters/qpParticleEmitterBurst.h"
#include "ParticleSystem/PointEmitters/qpParticleEmitterFan.h"
#include "ParticleSystem/PointEmitters/qpParticleEmitterRay.h"
#include "Win/Os/Exception.h"

namespace Ostrel {

namespace {

using Create = std::unique_ptr<qpParticleEmitterBase> (*)(qpParticleManager* pool);

template <class Kind>
std::unique_ptr<qpParticleEmitterBase> Make(qpParticleManager* pool)
{
    return std::make_unique<Kind>(pool);
}

struct KindEntry {
    const char* name;
    Create create;  // null for a kind not built yet
};

// By kind code.
constexpr KindEntry kKinds[ParticleBank::kEmitterKindCount] = {
    {"ray", Make<qpParticleEmitterRay>},
    {"fan", Make<qpParticleEmitterFan>},
    {"burst", Make<qpParticleEmitterBurst>},
    {"region", nullptr},
    {"beam", nullptr},
    {"combo", nullptr},
};

}  // namespace

std::unique_ptr<qpParticleEmitterBase> CreateEmitter(std::uint32_t kind, qpParticleManager* pool)
{
    if (kind >= ParticleBank::kEmitterKindCount)
        ThrowFormat("Particle emitter kind %u is not a known kind", kind);
    if (kKinds[kind].create == nullptr)
        ThrowFormat("Particle emitter kind %u (%s) is not available", kind, kKinds[kind].name);
    return kKinds[kind].create(pool);
}

std::unique_ptr<qpParticleEmitterBase> CreateEmitterFromDefinition(const std::uint8_t* definition,
                                                                   qpParticleManager* pool)
{
    std::unique_ptr<qpParticleEmitterBase> emitter = CreateEmitter(ParticleBank::EmitterKindOf(definition), pool);
    emitter->InitFromDefinition(definition);
    return emitter;
}

}  // namespace Ostrel
