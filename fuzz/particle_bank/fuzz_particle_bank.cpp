// The particle-bank reader: any input is refused with an exception or, once accepted, every
// record, name, texture path, property record and value can be read and evaluated without
// leaving the input.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ParticleSystem/EffectFile/EmitterDefinition.h"
#include "ParticleSystem/EffectFile/ParticleEffectFile.h"
#include "ParticleSystem/Module/PropertyValueEvaluate.h"
#include "ParticleSystem/Module/qpParticleEmitterModule.h"
#include "Win/Os/Exception.h"

using namespace Ostrel;

namespace {

volatile float g_sink;

void Touch(const std::uint8_t* value)
{
    for (float time : {0.0f, 0.45f, 1.7f}) {
        g_sink = EvaluateScalar(value, time, 0.5f) + EvaluateVector(value, time, 0.5f).y +
                 EvaluateColour(value, time, 0.5f)[0] + EvaluateScalarInterval(value, time - 0.1f, time, 0.5f);
    }
    const PropertyValue copy = PropertyValue::CopyOf(value);
    g_sink = float(PropertyValueTotalSize(copy.Bytes(), copy.Type()));
    const PropertyLayout& layout = LayoutOf(TypeOf(value));
    for (int i = 0; i < layout.subValueCount; ++i)
        Touch(SubValue(value, layout.subValues[i].field));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ParticleEffectFile bank;
    try {
        bank = ParticleEffectFile::Open(data, size, "fuzz.pfb");
    } catch (const Ostrel::Exception&) {
        return 0;
    }
    for (int i = 0; i < bank.ParticleDefinitionCount(); ++i) {
        g_sink =
            float(std::strlen(bank.ParticleDefinitionName(i)) + ReadParticleHeader(bank.ParticleHeader(i)).capacity +
                  bank.PropertyBlock(i)[ParticleBank::kPropertyBlockSize - 1]);
    }
    for (int i = 0; i < bank.RendererDefinitionCount(); ++i) {
        const std::uint8_t* payload = bank.RendererPayload(i);
        g_sink = float(std::strlen(bank.RendererName(i)) +
                       std::strlen(reinterpret_cast<const char*>(payload + ParticleBank::kFirstTexturePath)) +
                       std::strlen(reinterpret_cast<const char*>(payload + ParticleBank::kSecondTexturePath)) +
                       payload[ParticleBank::kQuadPayloadSize - 1]);
    }
    for (int i = 0; i < bank.EffectCount(); ++i) {
        g_sink = float(std::strlen(bank.EffectName(i)));
        const std::uint8_t* definition = bank.EffectEmitterDefinition(i);
        for (const std::uint8_t* record : ParticleBank::PropertyRecords(definition))
            Touch(record);
        for (int child : ParticleBank::ChildEffects(definition))
            if (child < 0 || child >= bank.EffectCount())
                __builtin_trap();
    }
    return 0;
}
