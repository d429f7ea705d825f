#pragma once
// The checks of effect definitions when a bank opens.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ParticleSystem/Module/PropertyValueCheck.h"

namespace Ostrel {

class ParticleEffectFile;

// The emitter definition at `offset`: a known kind whose fixed part, property records and values
// lie inside the bank, with indices that name records of the bank and counts its emitters can
// hold. `what` names the effect in the error.
void CheckEmitterDefinition(const PropertyValueSource& source, std::size_t offset, int rendererCount,
                            const std::string& what);

// Effects whose instances would never end being built: an effect that is its own child,
// grandchild, ..., one whose instance would create more than kMaxEffectEmitters emitters, and a
// sub-effect template whose tree names a sub-effect of its own (its per-particle copies could not
// resolve it).
void CheckEffectGraph(const ParticleEffectFile& file, const char* name);

}  // namespace Ostrel
