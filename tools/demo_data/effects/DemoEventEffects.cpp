#include "effects/DemoEventEffects.h"

namespace {

namespace kit = tools::particle;

// Small bright motes that fade out over their life.
kit::ParticleDefinition Motes()
{
    kit::ParticleDefinition definition{"mote", 0, {}, {}};
    definition.header.capacity = 200;
    definition.header.drag = 0.8f;
    definition.block.factorAMin = 0.06f;
    definition.block.factorAMax = 0.12f;
    // Bytes in blue, green, red, alpha order.
    definition.block.colourMin = {200, 230, 255, 255};
    definition.block.colourMax = {255, 255, 255, 255};
    definition.block.colourCurves[3] = {kit::Segment(0, 0, 0, -0.6f, 1, -1)};
    return definition;
}

// A short stream along the swing.
kit::FanEmitter Swish()
{
    kit::FanEmitter fan;
    fan.duration = 0.15f;
    fan.spread = 0.4f;
    fan.rate = {240, 0};
    fan.speed = {3, 1};
    fan.life = {0.3f, 0.1f};
    return fan;
}

// Dust thrown out round the feet for a moment.
kit::FanEmitter Land()
{
    kit::FanEmitter fan;
    fan.duration = 0.1f;
    fan.spread = 1.5f;
    fan.rate = {400, 0};
    fan.speed = {2, 1};
    fan.life = {0.5f, 0.2f};
    return fan;
}

// Slow motes circling up for as long as the locator carries them.
kit::FanEmitter DizzyStars()
{
    kit::FanEmitter fan;
    fan.spread = 3.14f;
    fan.rate = {20, 5};
    fan.speed = {0.5f, 0.2f};
    fan.life = {0.8f, 0.2f};
    return fan;
}

}  // namespace

void AddDemoEventEffects(kit::ParticleBank& bank)
{
    const int particle = int(bank.particles.size());
    bank.particles.push_back(Motes());
    bank.effects.push_back({"Full_Player_Swish", particle, Swish()});
    bank.effects.push_back({"Full_Player_Land", particle, Land()});
    bank.effects.push_back({"Full_Mallcop_Dizzy_Stars", particle, DizzyStars()});
}
