#pragma once
// The checks a bank's property values pass when the bank opens, so that reading and evaluating
// them later never leaves the bank's bytes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ParticleSystem/Module/PropertyValueLayout.h"

namespace Ostrel {

struct PropertyValueSource {
    const std::uint8_t* data;  // the whole bank
    std::size_t size;
    const char* bankName;
    std::uint32_t effectCount;  // effect references name an effect below this count
};

// Checks the value at `offset` and its sub-values: a known type of the expected kind (any type
// for ValueKind::Composite; type 0 fits every kind), header and keys inside the data, curve
// periods finite and nonzero, sub-values of their slot's kind inside the data, axis, channel and
// mode fields in range and effect indices naming an effect. Returns the value's header size, keys
// included. Bad content throws Ostrel::Exception naming the bank and `where`.
std::uint32_t CheckPropertyValue(const PropertyValueSource& source, std::size_t offset, ValueKind expected,
                                 const std::string& where);

// Throws Ostrel::Exception "Particle bank \"<name>\": <fault>".
[[noreturn]] void FailBank(const char* bankName, const std::string& fault);

}  // namespace Ostrel
