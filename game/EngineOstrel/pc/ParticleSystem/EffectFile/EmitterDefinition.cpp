/*
 * Decodes raw emitter definitions by their kind code. PropertyRecords steps through the
 * variable-length records behind the fixed part, and ChildEffects combines it with SubEffectIndex
 * to list the effects a definition refers to. No function here takes a size or tests bounds, so
 * the bytes must already be known to be well formed.
 */
#include "ParticleSystem/EffectFile/EmitterDefinition.h"

#include "ParticleSystem/Module/qpParticleEmitterModule.h"

namespace Ostrel::ParticleBank {

int SubEffectIndex(const std::uint8_t* definition)
{
    switch (EmitterKindOf(definition)) {
    case kFan:
    case kBurst:
    case kRegion:
        return LoadField<std::int32_t>(definition + kSubEffect);
    default:
        return -1;
    }
}

std::vector<const std::uint8_t*> PropertyRecords(const std::uint8_t* definition)
{
    std::vector<const std::uint8_t*> records;
    const std::uint32_t kind = EmitterKindOf(definition);
    if (kind != kRegion && kind != kBeam)
        return records;
    const std::uint8_t* record = definition + (kind == kRegion ? kRegionRecords : kBeamRecords);
    // A region's first twelve records are taken whatever their type, so a type-0 record among them
    // does not end the list. A beam has no fixed records and may yield an empty list.
    const std::uint32_t fixed = kind == kRegion ? kRegionPropertyCount : 0;
    while (records.size() < fixed || TypeOf(record) != kValueNone) {
        records.push_back(record);
        record += PropertyValueSize(record, TypeOf(record));
    }
    return records;
}

std::vector<int> ChildEffects(const std::uint8_t* definition)
{
    std::vector<int> children;
    switch (EmitterKindOf(definition)) {
    case kCombo:
        for (std::uint32_t slot = 0; slot < kComboSlotCount; ++slot) {
            const std::int32_t index = LoadField<std::int32_t>(definition + kComboSlots + slot * kComboSlotSize);
            // -1 marks an empty slot. Repeated indices are kept, so a child named in two slots is
            // listed twice.
            if (index != -1)
                children.push_back(index);
        }
        break;
    case kBeam:
        for (const std::uint8_t* module : PropertyRecords(definition)) {
            if (TypeOf(module) != kEffectReference || LoadField<std::uint32_t>(module + kEffectReferenceEnabled) == 0)
                continue;
            const std::int32_t index = LoadField<std::int32_t>(module + kEffectReferenceIndex);
            if (index != -1)
                children.push_back(index);
        }
        break;
    default:
        if (const int sub = SubEffectIndex(definition); sub != -1)
            children.push_back(sub);
        break;
    }
    return children;
}

}  // namespace Ostrel::ParticleBank
