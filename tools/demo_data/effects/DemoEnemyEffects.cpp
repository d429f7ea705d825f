#include "effects/DemoEnemyEffects.h"

namespace {

namespace kit = tools::particle;

// Red sparks (colour bytes in blue, green, red order) that fade out over their life.
kit::ParticleDefinition Glow(const char* name, int renderer, float size)
{
    kit::ParticleDefinition definition{name, renderer, {}, {}};
    definition.header.capacity = 300;
    definition.header.drag = 0.8f;
    definition.block.factorAMin = size;
    definition.block.factorAMax = size * 1.4f;
    definition.block.colourMin = {40, 40, 255, 255};
    definition.block.colourMax = {120, 160, 255, 255};
    definition.block.colourCurves[3] = {kit::Segment(0, 0, 0, -0.6f, 1, -1)};
    return definition;
}

// A dense trail left behind for as long as the beam flies.
kit::FanEmitter Trail()
{
    kit::FanEmitter fan;
    fan.spread = 3.1f;
    fan.positionJitter = {0.1f, 0.1f, 0.1f};
    fan.rate = {120, 20};
    fan.speed = {0.3f, 0.1f};
    fan.life = {0.25f, 0.05f};
    return fan;
}

// A short burst thrown out all round.
kit::FanEmitter Burst()
{
    kit::FanEmitter fan;
    fan.duration = 0.15f;
    fan.spread = 3.1f;
    fan.rate = {600, 0};
    fan.speed = {3, 1};
    fan.life = {0.35f, 0.1f};
    return fan;
}

}  // namespace

void AddDemoEnemyEffects(kit::ParticleBank& bank)
{
    kit::QuadRenderer renderer = bank.renderers.at(0);
    renderer.name = "enemy_sparks";
    bank.renderers.push_back(renderer);
    const int drawn_by = int(bank.renderers.size()) - 1;
    bank.particles.push_back(Glow("beam_glow", drawn_by, 0.18f));
    const int glow = int(bank.particles.size()) - 1;
    bank.particles.push_back(Glow("beam_spark", drawn_by, 0.1f));
    const int spark = int(bank.particles.size()) - 1;
    bank.effects.push_back({"Full_Robot_Sentry_Beam_Body", glow, Trail()});
    bank.effects.push_back({"Full_Robot_Sentry_Beam_Hit", spark, Burst()});
}
