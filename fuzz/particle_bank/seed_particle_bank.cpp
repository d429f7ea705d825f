// Writes the particle-bank fuzz target's seeds: the demo bank, one bank per effect of it (with
// the definitions and renderers it needs) and an empty bank.

#include <string>

#include "particle/DemoBank.h"
#include "seed_folder.h"

int main(int argc, char** argv)
{
    using namespace tools::particle;
    const std::string folder = seed::Folder(argc, argv);
    const ParticleBank demo = DemoParticleBank();
    seed::Write(folder, "demo.pfb", WriteParticleBank(demo));
    seed::Write(folder, "empty.pfb", WriteParticleBank({}));
    for (const Effect& effect : demo.effects) {
        // Alone, an effect keeps its kind and values; children it names are cut off.
        ParticleBank single = demo;
        single.effects = {effect};
        if (auto* combo = std::get_if<ComboEmitter>(&single.effects[0].emitter))
            combo->children.clear();
        if (auto* beam = std::get_if<BeamEmitter>(&single.effects[0].emitter))
            std::erase_if(beam->modules, [](const Value& value) { return value.type == 31; });
        if (auto* region = std::get_if<RegionEmitter>(&single.effects[0].emitter))
            region->subEffect = -1;
        seed::Write(folder, effect.name + ".pfb", WriteParticleBank(single));
    }
    return 0;
}
