// Writes the particle-bank fuzz target's seeds: the demo bank, one bank per effect of it (with
// the definitions and renderers it needs) and an empty bank.

#include <cstdio>
#include <fstream>
#include <string>

#include "particle/DemoBank.h"

namespace {

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: particle_bank_seeds <folder>\n");
        return 2;
    }
    using namespace tools::particle;
    const std::string folder = argv[1];
    const ParticleBank demo = DemoParticleBank();
    bool written =
        Write(folder + "/demo.pfb", WriteParticleBank(demo)) && Write(folder + "/empty.pfb", WriteParticleBank({}));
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
        written = written && Write(folder + "/" + effect.name + ".pfb", WriteParticleBank(single));
    }
    if (!written) {
        std::fprintf(stderr, "particle_bank_seeds: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
