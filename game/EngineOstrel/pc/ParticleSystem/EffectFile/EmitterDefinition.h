#pragma once
// Readers of an emitter definition (the payload of an effect definition) that the bank's checks,
// the particle system and the kit's lister share.

#include <cstdint>
#include <vector>

#include "ParticleSystem/EffectFile/ParticleBankLayout.h"
#include "ParticleSystem/Module/PropertyValueLayout.h"

namespace Ostrel::ParticleBank {

inline std::uint32_t EmitterKindOf(const std::uint8_t* definition)
{
    return LoadField<std::uint32_t>(definition);
}

// The sub-effect every particle carries (fan, burst and region), else -1.
int SubEffectIndex(const std::uint8_t* definition);

// The property records of a region (its twelve properties, then its modules) or the modules of a
// beam, up to the type-0 record; empty for the other kinds.
std::vector<const std::uint8_t*> PropertyRecords(const std::uint8_t* definition);

// The named effects whose emitters an instance of this definition creates: the sub-effect
// template, a combo's children in slot order, a beam's started effect references.
std::vector<int> ChildEffects(const std::uint8_t* definition);

}  // namespace Ostrel::ParticleBank
