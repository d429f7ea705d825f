/*
 * Builds the particle banks in memory with the writer kit and saves them as files, so a test has
 * to call this before its rig loads the banks.
 */
#include "game/world/level_rig/spark_banks.h"

#include <cstdint>
#include <vector>

#include "particle/ParticleBankWriter.h"
#include "texture/TextureWriter.h"

void write_spark_banks(const testsupport::DataFolder& data, const char* effect, float duration)
{
    namespace kit = tools::particle;
    // 4 by 4 pixels of 4 bytes, 64 in all; 255 throughout is opaque white.
    const std::vector<std::uint8_t> white(4 * 4 * 4, 255);
    data.Write("spark.texture", tools::WriteTexture(white.data(), 4, 4, tools::TextureFormat::Rgba8));
    kit::ParticleBank bank;
    kit::QuadRenderer renderer;
    renderer.name = "quads";
    renderer.texture = "fx/spark.tex";
    bank.renderers.push_back(renderer);
    kit::ParticleDefinition spark{"spark", 0, {}, {}};
    spark.header.capacity = 10;
    bank.particles.push_back(spark);
    kit::FanEmitter fan;
    fan.duration = duration;
    fan.rate = {30, 0};
    fan.life = {0.5f, 0};
    bank.effects.push_back({effect, 0, fan});
    data.Write("fx_Global.pfb", kit::WriteParticleBank(bank));
    data.Write("fx_enemy.pfb", kit::WriteParticleBank({}));
}
