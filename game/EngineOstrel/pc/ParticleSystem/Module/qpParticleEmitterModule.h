#pragma once
// Typed property values: the animatable parameters and modules of emitter definitions. A value is
// a run of bytes (PropertyValueLayout.h): inside a loaded bank, which is never written, or in
// memory of its own (a default value, a copy, an effect reference). Bank values are checked when
// their bank opens (PropertyValueCheck.h), so the functions here follow offsets unchecked.

#include <cstdint>
#include <memory>

#include "ParticleSystem/Module/PropertyValueLayout.h"

namespace Ostrel {

class qpParticleEmitterBase;

// The header size of the value, its keys included and its sub-values not. Without a value, the
// header size of the type's default layout (no keys).
std::uint32_t PropertyValueSize(const std::uint8_t* value, std::uint32_t type);
// The header and every sub-value. Without a value, the total size of the type's default layout.
// With a template, a sub-value whose type differs from the template's matching sub-value counts
// with the default size of its own type.
std::uint32_t PropertyValueTotalSize(const std::uint8_t* value, std::uint32_t type,
                                     const std::uint8_t* pattern = nullptr);
// Writes the default layout of the type, sub-values after the header; types 0 and above 39 get
// only their code. Returns the bytes written (PropertyValueTotalSize(nullptr, type)).
std::uint32_t InitPropertyValue(std::uint8_t* memory, std::uint32_t type);
// Copies the value and its sub-values into contiguous memory, each sub-value after the header.
// With convert set and a source whose type differs from the template's (a missing template counts
// as type 0), the destination gets the default layout of the source's type instead. Returns
// whether a value was so reset.
bool CopyPropertyValue(const std::uint8_t* source, const std::uint8_t* pattern, std::uint8_t* destination,
                       bool convert);
// Writes the value's header at `write` and appends its sub-values at `end`, rewriting their
// offsets; both cursors advance past what they wrote.
void FlattenPropertyValue(const std::uint8_t* value, std::uint8_t*& write, std::uint8_t*& end);

// A value an emitter holds: bank bytes, not owned, or bytes of its own. An effect reference always
// has bytes of its own, and the emitter made from it lives beside them, never in the bytes: the
// bank's effect index stays where the file put it.
class PropertyValue {
public:
    using EmitterDestroy = void (*)(qpParticleEmitterBase*);

    PropertyValue() = default;
    PropertyValue(PropertyValue&&) noexcept;
    PropertyValue& operator=(PropertyValue&&) noexcept;
    ~PropertyValue();

    // The value at the bytes, which must outlive it.
    static PropertyValue InBank(const std::uint8_t* value);
    // A new value of the type's default layout.
    static PropertyValue Default(std::uint32_t type);
    // A copy of the value with its sub-values.
    static PropertyValue CopyOf(const std::uint8_t* value);

    const std::uint8_t* Bytes() const { return m_bytes; }
    // Bytes of its own, or null for bank bytes.
    std::uint8_t* OwnBytes() { return m_owned.get(); }
    std::uint32_t Type() const { return m_bytes != nullptr ? TypeOf(m_bytes) : kValueNone; }

    bool IsEffectReference() const { return Type() == kEffectReference; }
    // The emitter an effect reference made, or null.
    qpParticleEmitterBase* EffectReferenceEmitter() const { return m_emitter; }
    // Keeps the emitter, which is destroyed with `destroy` when it is replaced or the value goes.
    void SetEffectReferenceEmitter(qpParticleEmitterBase* emitter, EmitterDestroy destroy);

private:
    void DestroyEmitter();

    const std::uint8_t* m_bytes = nullptr;
    std::unique_ptr<std::uint8_t[]> m_owned;
    qpParticleEmitterBase* m_emitter = nullptr;
    EmitterDestroy m_destroy = nullptr;
};

// Reads the value at `read` and advances `read` by its header size. With makeDefault set and a
// nonzero type, the result is a new default value of that type and `madeDefault` becomes true.
// Otherwise the result is the bank's value, except for an effect reference, which is copied.
PropertyValue ReadPropertyValue(const std::uint8_t*& read, bool makeDefault, bool& madeDefault);

// Effect reference fields (type 31).
inline constexpr std::uint32_t kEffectReferenceEnabled = 4;
inline constexpr std::uint32_t kEffectReferenceIndex = 16;

}  // namespace Ostrel
