#include "effects/DemoEntityEffects.h"

#include <array>
#include <cstdint>

namespace {

namespace kit = tools::particle;

// Sparks of one colour (bytes in blue, green, red order) that fade out over their life.
kit::ParticleDefinition Sparks(const char* name, int renderer, std::array<std::uint8_t, 3> colour, float size)
{
    kit::ParticleDefinition definition{name, renderer, {}, {}};
    definition.header.capacity = 300;
    definition.header.drag = 0.9f;
    definition.block.factorAMin = size;
    definition.block.factorAMax = size * 1.5f;
    definition.block.colourMin = {colour[0], colour[1], colour[2], 255};
    definition.block.colourMax = {colour[0], colour[1], colour[2], 255};
    definition.block.colourCurves[3] = {kit::Segment(0, 0, 0, -0.6f, 1, -1)};
    return definition;
}

// A quick ring of sparks thrown up where something is taken.
kit::FanEmitter Collect()
{
    kit::FanEmitter fan;
    fan.duration = 0.12f;
    fan.spread = 1.2f;
    fan.rate = {500, 0};
    fan.speed = {2.5f, 1};
    fan.life = {0.4f, 0.15f};
    return fan;
}

// A few slow motes rising for as long as the thing is there.
kit::FanEmitter Glow()
{
    kit::FanEmitter fan;
    fan.spread = 0.6f;
    fan.positionJitter = {0.3f, 0.1f, 0.3f};
    fan.rate = {12, 4};
    fan.speed = {0.6f, 0.2f};
    fan.life = {1.0f, 0.3f};
    return fan;
}

// Spray thrown high for a moment.
kit::FanEmitter Splash()
{
    kit::FanEmitter fan;
    fan.duration = 0.2f;
    fan.spread = 0.7f;
    fan.rate = {600, 0};
    fan.speed = {5, 2};
    fan.life = {0.6f, 0.2f};
    return fan;
}

// Air drawn round a vent for as long as it runs: a tight column over an upright vent, a wide puff
// round one in a wall.
kit::FanEmitter Vortex(bool upright)
{
    kit::FanEmitter fan;
    fan.spread = upright ? 0.35f : 1.5f;
    fan.positionJitter = {0.5f, 0.1f, 0.5f};
    fan.rate = {40, 10};
    fan.speed = {1.5f, 0.5f};
    fan.life = {0.7f, 0.2f};
    return fan;
}

}  // namespace

void AddDemoEntityEffects(kit::ParticleBank& bank)
{
    // A renderer of their own: one renderer draws at most 8 kinds of particle.
    kit::QuadRenderer renderer = bank.renderers.at(0);
    renderer.name = "entity_sparks";
    bank.renderers.push_back(renderer);
    const int drawn_by = int(bank.renderers.size()) - 1;
    const auto add = [&bank](kit::ParticleDefinition particle) {
        bank.particles.push_back(particle);
        return int(bank.particles.size()) - 1;
    };
    const int silver = add(Sparks("spark_silver", drawn_by, {230, 230, 230}, 0.08f));
    const int gold = add(Sparks("spark_gold", drawn_by, {40, 200, 255}, 0.1f));
    const int platinum = add(Sparks("spark_platinum", drawn_by, {255, 240, 200}, 0.12f));
    const int health = add(Sparks("spark_health", drawn_by, {90, 90, 255}, 0.1f));
    const int cloth = add(Sparks("spark_cloth", drawn_by, {255, 120, 200}, 0.1f));
    const int glow = add(Sparks("glow", drawn_by, {150, 255, 255}, 0.07f));
    const int water = add(Sparks("spray", drawn_by, {255, 200, 120}, 0.12f));
    const int brew = add(Sparks("brew", drawn_by, {60, 220, 90}, 0.14f));
    renderer.name = "vent_air";
    bank.renderers.push_back(renderer);
    const int air = add(Sparks("air", int(bank.renderers.size()) - 1, {235, 225, 200}, 0.09f));
    bank.effects.push_back({"Full_Coin_Collect_Reg", silver, Collect()});
    bank.effects.push_back({"Full_Coin_Collect_Gold", gold, Collect()});
    bank.effects.push_back({"Full_Coin_Collect_Platinum", platinum, Collect()});
    bank.effects.push_back({"Full_Collect_Health", health, Collect()});
    bank.effects.push_back({"Full_Coin_Collect_Clothes", cloth, Collect()});
    bank.effects.push_back({"Full_Object_Interact_Const", glow, Glow()});
    bank.effects.push_back({"Full_Water_Splash_Large", water, Splash()});
    bank.effects.push_back({"Full_Cauldron_Burst", brew, Splash()});
    bank.effects.push_back({"Full_Area91_Vent_Vortex", air, Vortex(true)});
    bank.effects.push_back({"Full_Area91_Vent_Vortex_H", air, Vortex(false)});
}
