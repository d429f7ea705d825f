// particle_list <file.pfb>: prints a particle bank's particle definitions, renderers and effects,
// with the value tree of every property record. A bank the engine refuses ends the listing with
// the engine's message and exit code 1.

#include <cstdio>
#include <string>
#include <vector>

#include "ParticleSystem/EffectFile/EmitterDefinition.h"
#include "ParticleSystem/EffectFile/ParticleEffectFile.h"
#include "ValuePrinter.h"
#include "command_line/CommandLine.h"
#include "files/Files.h"

namespace {

using namespace Ostrel;
using namespace Ostrel::ParticleBank;

constexpr const char* kUsage = "usage: particle_list <file.pfb>\n";
// Indexed by the result of EmitterKindOf, so the order must match the engine's emitter kind
// numbers.
constexpr const char* kKindNames[kEmitterKindCount] = {"ray", "fan", "burst", "region", "beam", "combo"};

float Float(const std::uint8_t* at)
{
    return LoadField<float>(at);
}

// One index ties together a definition's name, renderer number, header and property block, so each
// pass of the loop prints two lines about the same particle.
void PrintParticles(const ParticleEffectFile& bank)
{
    std::printf("particle definitions: %d\n", bank.ParticleDefinitionCount());
    for (int i = 0; i < bank.ParticleDefinitionCount(); ++i) {
        const ParticleHeaderFields h = ReadParticleHeader(bank.ParticleHeader(i));
        std::printf("  %d \"%s\": renderer %d, capacity %u, arrays 0x%x, sub-effects %u, gravity %u, "
                    "acceleration (%g, %g, %g), step limit %g / %g, drag %g\n",
                    i, bank.ParticleDefinitionName(i), bank.ParticleRendererIndex(i), h.capacity, h.arrayFlags,
                    h.subEffectFlag, h.gravityFlag, h.acceleration.x, h.acceleration.y, h.acceleration.z,
                    h.stepLimitNumerator, h.stepLimitDivisor, h.drag);
        const std::uint8_t* block = bank.PropertyBlock(i);
        // The two colours are printed as single bytes in stored order, which keeps the text
        // independent of the machine's byte order.
        std::printf("    properties: axis code %u, factor A %g to %g, uniform %u, colours #%02x%02x%02x%02x to "
                    "#%02x%02x%02x%02x, curve keys",
                    LoadField<std::uint32_t>(block), Float(block + 4), Float(block + 8),
                    LoadField<std::uint32_t>(block + kBlockUniform), block[kBlockColourMin], block[kBlockColourMin + 1],
                    block[kBlockColourMin + 2], block[kBlockColourMin + 3], block[kBlockColourMax],
                    block[kBlockColourMax + 1], block[kBlockColourMax + 2], block[kBlockColourMax + 3]);
        // Twelve key counts end the line, gathered from three places in the block: one at
        // kBlockCurve0, seven that each lie 8 bytes into their entry, and four spaced kCurveSize
        // apart. Their order on the line is the only thing that tells them apart.
        std::printf(" %u", LoadField<std::uint32_t>(block + kBlockCurve0));
        for (std::uint32_t entry = 0; entry < 7; ++entry)
            std::printf(" %u", LoadField<std::uint32_t>(block + kBlockEntries + entry * kBlockEntrySize + 8));
        for (std::uint32_t curve = 0; curve < 4; ++curve)
            std::printf(" %u", LoadField<std::uint32_t>(block + kBlockCurves8 + curve * kCurveSize));
        std::printf("\n");
    }
}

void PrintRenderers(const ParticleEffectFile& bank)
{
    std::printf("renderers: %d\n", bank.RendererDefinitionCount());
    for (int i = 0; i < bank.RendererDefinitionCount(); ++i) {
        const std::uint8_t* payload = bank.RendererPayload(i);
        // The two texture paths are read in place as zero-terminated strings inside the payload.
        // The word "quads" is fixed text and not a field.
        std::printf("  %d \"%s\": quads, texture \"%s\", second texture \"%s\", atlas %u x %u, blend %u, size %g\n", i,
                    bank.RendererName(i), reinterpret_cast<const char*>(payload + kFirstTexturePath),
                    reinterpret_cast<const char*>(payload + kSecondTexturePath), payload[kAtlasRows],
                    payload[kAtlasRows + 1], LoadField<std::uint32_t>(payload + 104), Float(payload + 76));
    }
}

// The kinds part ways in the switch: ray, fan, burst and combo print their fields and return,
// while region and beam break out of it to have their property records printed as trees. Each case
// ends its own line, so a new kind needs a case that prints the newline, and a choice between
// return and break.
void PrintEmitter(const std::uint8_t* definition)
{
    const std::uint32_t kind = EmitterKindOf(definition);
    std::printf("    %s", kKindNames[kind]);
    switch (kind) {
    // The same quantities lie at different offsets in each kind, so these numbers can't be shared
    // between cases: the rate is at 44 in a ray and at 92 in a fan.
    case kRay:
        std::printf(", duration %g, rate %g +- %g, speed %g +- %g, life %g +- %g\n", Float(definition + 4),
                    Float(definition + 44), Float(definition + 48), Float(definition + 52), Float(definition + 56),
                    Float(definition + 60), Float(definition + 64));
        return;
    case kFan:
        std::printf(", sub-effect %d, duration %g, rate %g +- %g, speed %g +- %g, life %g +- %g\n",
                    SubEffectIndex(definition), Float(definition + 24), Float(definition + 92), Float(definition + 96),
                    Float(definition + 100), Float(definition + 104), Float(definition + 108), Float(definition + 112));
        return;
    case kBurst:
        std::printf(", sub-effect %d, count %u in %u batches, speed %g +- %g, life %g +- %g\n",
                    SubEffectIndex(definition), LoadField<std::uint32_t>(definition + kBurstCount),
                    LoadField<std::uint32_t>(definition + kBurstBatches), Float(definition + 80),
                    Float(definition + 84), Float(definition + 88), Float(definition + 92));
        return;
    case kCombo:
        std::printf(", offset (%g, %g, %g)\n", Float(definition + 8), Float(definition + 12), Float(definition + 16));
        // A slot whose effect number is -1 is empty and prints nothing, so a combo may list fewer
        // children than kComboSlotCount. Slot numbers are not shown, so a gap between used slots
        // can't be seen in the output.
        for (std::uint32_t slot = 0; slot < kComboSlotCount; ++slot) {
            const std::uint8_t* child = definition + kComboSlots + slot * kComboSlotSize;
            if (LoadField<std::int32_t>(child) != -1)
                std::printf("      child effect %d, delay %g, depth offset %g\n", LoadField<std::int32_t>(child),
                            Float(child + 8), Float(child + 12));
        }
        return;
    // Region and beam leave the switch with break, because the rest of their data is in property
    // records.
    case kRegion:
        std::printf(", sub-effect %d, duration %g, batches %u\n", SubEffectIndex(definition), Float(definition + 24),
                    LoadField<std::uint32_t>(definition + 28));
        break;
    case kBeam:
        std::printf(", renderer %d, %u points, %u beams\n", LoadField<std::int32_t>(definition + kBeamRenderer),
                    LoadField<std::uint32_t>(definition + kBeamPoints),
                    LoadField<std::uint32_t>(definition + kBeamCount));
        break;
    }
    const std::vector<const std::uint8_t*> records = PropertyRecords(definition);
    for (std::size_t i = 0; i < records.size(); ++i) {
        char label[32];
        // A region's first kRegionPropertyCount records are its own properties, labelled P0, P1
        // and so on, and the modules after them count from zero again. If that count were 8,
        // record 7 would be "P7" and record 9 would be "module 1". For a beam all records are
        // modules. The longest label, "module " with a 20-digit number, needs 28 bytes with its
        // terminator and fits the buffer.
        if (kind == kRegion && i < kRegionPropertyCount)
            std::snprintf(label, sizeof label, "P%zu", i);
        else
            std::snprintf(label, sizeof label, "module %zu", kind == kRegion ? i - kRegionPropertyCount : i);
        // Six columns put the records two deeper than the emitter's kind, which is printed after
        // four spaces.
        tools::particle_list::PrintValue(stdout, records[i], 6, label);
    }
}

void PrintEffects(const ParticleEffectFile& bank)
{
    std::printf("effects: %d\n", bank.EffectCount());
    for (int i = 0; i < bank.EffectCount(); ++i) {
        std::printf("  %d \"%s\": particle definition %d\n", i, bank.EffectName(i), bank.EffectParticleIndex(i));
        PrintEmitter(bank.EffectEmitterDefinition(i));
    }
}

// The single argument is checked before the file is touched, and the bank is opened before
// anything is printed, so a bank refused by Open leaves no partial listing on standard output.
int List(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        throw tools::xUsage("give one particle bank");
    // Declared before the bank and so destroyed after it: the bytes handed to Open stay in place
    // for as long as the bank is used. Keep this order.
    const std::vector<std::uint8_t> data = tools::ReadFile(args[0]);
    const ParticleEffectFile bank = ParticleEffectFile::Open(data.data(), data.size(), args[0].c_str());
    PrintParticles(bank);
    PrintRenderers(bank);
    PrintEffects(bank);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return tools::RunCommandLine("particle_list", kUsage, argc, argv, List);
}
