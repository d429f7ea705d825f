/*
 * Builds a particle bank for each theme and writes it to a file of its own. Each theme function
 * starts from the single renderer that Bank sets up, then fills in particles made by Mote and
 * effects whose emitters come from Fan. The links are positions in lists: Mote's 0 is that
 * renderer, and the number in an effect is the place of its particle in the same bank. Reordering
 * or inserting particles therefore means renumbering the effects.
 */
#include "effects/DemoThemeBanks.h"

#include <array>
#include <cstdint>

#include "files/Files.h"
#include "particle/ParticleBankWriter.h"

namespace {

namespace kit = tools::particle;

// Colours are bytes in blue, green, red, alpha order.
kit::ParticleDefinition Mote(const char* name, kit::Colour low, kit::Colour high, float size, bool falls)
{
    kit::ParticleDefinition definition{name, 0, {}, {}};
    definition.header.capacity = 200;
    definition.header.drag = 0.6f;
    definition.header.gravityFlag = falls ? 1 : 0;
    definition.block.factorAMin = size;
    definition.block.factorAMax = 1.6f * size;
    definition.block.colourMin = low;
    definition.block.colourMax = high;
    // Channel 3 is alpha, the last colour byte. Only it gets a curve here, so a mote fades over
    // its life without a change of hue.
    definition.block.colourCurves[3] = {kit::Segment(0, 0, 0, -0.6f, 1, -1)};
    return definition;
}

// A fan of the given duration (0: for as long as it runs).
kit::FanEmitter Fan(float duration, float spread, float rate, float speed, float life)
{
    kit::FanEmitter fan;
    fan.duration = duration;
    fan.spread = spread;
    // The second values keep a fixed proportion to the first: Mall_Dust's rate of 12 gives {12,
    // 3}, its speed of 0.3 gives {0.3, 0.1}.
    fan.rate = {rate, rate / 4};
    fan.speed = {speed, speed / 3};
    fan.life = {life, life / 4};
    return fan;
}

kit::ParticleBank Bank()
{
    kit::ParticleBank bank;
    kit::QuadRenderer motes;
    motes.name = "motes";
    motes.texture = "fx/spark.tex";
    motes.blendMode = 2;
    // Must stay at position 0, since Mote gives every particle that renderer.
    bank.renderers = {motes};
    return bank;
}

kit::ParticleBank Mall()
{
    kit::ParticleBank bank = Bank();
    bank.particles = {Mote("dust", {170, 190, 210, 160}, {210, 225, 240, 220}, 0.08f, false),
                      Mote("glint", {200, 240, 255, 255}, {255, 255, 255, 255}, 0.05f, false)};
    // Duration 0 keeps the dust streaming, while the sparkle stops after 0.2 and uses the second
    // particle, the glint.
    bank.effects = {{"Mall_Dust", 0, Fan(0, 1.2f, 12, 0.3f, 3)},
                    {"Mall_Sparkle", 1, Fan(0.2f, 3.14f, 200, 1.5f, 0.4f)}};
    return bank;
}

kit::ParticleBank CheeseMines()
{
    kit::ParticleBank bank = Bank();
    // Only the drip has gravity; the haze is over four times its size, with an alpha of 90 to 140
    // against the drip's 255.
    bank.particles = {Mote("drip", {20, 200, 240, 255}, {60, 230, 255, 255}, 0.07f, true),
                      Mote("haze", {200, 220, 225, 90}, {230, 240, 240, 140}, 0.3f, false)};
    bank.effects = {{"Cheese_Drip", 0, Fan(0, 0.2f, 4, 0.5f, 1.5f)}, {"Cheese_Steam", 1, Fan(0, 0.6f, 10, 0.6f, 2.5f)}};
    return bank;
}

kit::ParticleBank Area91()
{
    kit::ParticleBank bank = Bank();
    // Both effects below emit this one particle and differ only in their fans, so a change of
    // colour or size shows in both.
    bank.particles = {Mote("glow", {60, 240, 80, 200}, {120, 255, 160, 255}, 0.1f, false)};
    // The glow hangs in the air; the burst marks where the alien device's agents appear.
    bank.effects = {{"Area91_Glow", 0, Fan(0, 3.14f, 8, 0.4f, 2)},
                    {"Full_Area91_Agent_Appear", 0, Fan(0.3f, 3.14f, 400, 2.5f, 0.6f)}};
    return bank;
}

kit::ParticleBank Labs()
{
    kit::ParticleBank bank = Bank();
    bank.particles = {Mote("bubble", {230, 200, 120, 180}, {255, 240, 200, 230}, 0.12f, false)};
    bank.effects = {{"Labs_Bubbles", 0, Fan(0, 0.4f, 6, 0.8f, 2.5f)}};
    return bank;
}

// Sauce and cheese thrown out all round where a pizza strikes.
kit::ParticleBank PizzaOven()
{
    kit::ParticleBank bank = Bank();
    bank.particles = {Mote("sauce", {20, 40, 200, 255}, {60, 90, 240, 255}, 0.12f, true)};
    bank.effects = {{"Full_Pizza_Hit", 0, Fan(0.15f, 3.14f, 300, 3, 0.5f)}};
    return bank;
}

}  // namespace

// Adds the slash itself, so the folder comes without one at its end.
void WriteDemoThemeBanks(const std::string& folder)
{
    tools::ReplaceFile(folder + "/Fx_mall.pfb", kit::WriteParticleBank(Mall()));
    tools::ReplaceFile(folder + "/Fx_Cheese_Mines.pfb", kit::WriteParticleBank(CheeseMines()));
    tools::ReplaceFile(folder + "/Fx_Area_91.pfb", kit::WriteParticleBank(Area91()));
    tools::ReplaceFile(folder + "/fx_Vexco_Test.pfb", kit::WriteParticleBank(Labs()));
    tools::ReplaceFile(folder + "/fx_Boss_Pizza_Oven.pfb", kit::WriteParticleBank(PizzaOven()));
    // The other bosses' banks: their effects come with the bosses.
    for (const char* boss : {"fx_Boss_Giant_Robot.pfb", "fx_graveyard.pfb"})
        tools::ReplaceFile(folder + "/" + boss, kit::WriteParticleBank({}));
}
