/*
 * Builds a particle bank in memory from constants. Small functions make the particle definitions
 * and the larger emitters, and DemoParticleBank joins them with the renderers and the simpler
 * emitters. The parts refer to each other by position in the bank's lists: an effect to its
 * particle definition, a definition or beam to its renderer, and a combo or sub-effect to an
 * effect. Inserting or reordering entries therefore means changing these numbers too.
 */
#include "particle/DemoBank.h"

namespace tools::particle {
namespace {

// A rise from 0 to 1 and back over the normalised age.
BlockCurve RiseAndFall()
{
    // The first segment ends at 0.3 and 1, exactly where the second starts, so the curve has no
    // jump at its peak.
    return {Segment(0, 0, 0.6f, 1, 0.3f, 1), Segment(0.3f, 1, 1, 0.4f, 1, 0)};
}

ParticleDefinition Sparks()
{
    // Renderer 0 is "sparks" in DemoParticleBank; the other two definitions use it as well.
    ParticleDefinition definition{"spark", 0, {}, {}};
    definition.header.capacity = 400;
    definition.header.drag = 0.5f;
    definition.block.factorAMin = 4;
    definition.block.factorAMax = 8;
    definition.block.curve0 = RiseAndFall();
    definition.block.entries[1] = {0, 6.28f, {}};
    // Blue comes first, as in FallingSparks, so 255, 200, 80 is a light blue and not an orange.
    definition.block.colourMin = {255, 200, 80, 255};
    definition.block.colourMax = {255, 255, 160, 255};
    // Index 3 is alpha, the last of the four colour bytes; the curve goes from 0 to -1 over the
    // life to fade the spark out.
    definition.block.colourCurves[3] = {Segment(0, 0, 0, -0.5f, 1, -1)};
    return definition;
}

ParticleDefinition Smoke()
{
    ParticleDefinition definition{"smoke", 0, {}, {}};
    definition.header.capacity = 200;
    definition.header.gravityFlag = 1;
    definition.header.acceleration = {0, 250, 0};
    definition.block.axisCode = 4;
    definition.block.factorAMin = 10;
    definition.block.factorAMax = 16;
    definition.block.colourMin = {90, 90, 100, 200};
    definition.block.colourMax = {140, 140, 150, 255};
    return definition;
}

// Orange sparks that fall under gravity and fade out over their life.
ParticleDefinition FallingSparks()
{
    ParticleDefinition definition{"falling_spark", 0, {}, {}};
    definition.header.capacity = 300;
    // Only the flag is set: unlike Smoke, this leaves the header's acceleration at its default.
    definition.header.gravityFlag = 1;
    definition.header.drag = 0.3f;
    definition.block.factorAMin = 5;
    definition.block.factorAMax = 9;
    // Bytes in blue, green, red, alpha order.
    definition.block.colourMin = {40, 150, 255, 255};
    definition.block.colourMax = {120, 230, 255, 255};
    definition.block.colourCurves[3] = {Segment(0, 0, 0, -0.6f, 1, -1)};
    return definition;
}

std::vector<LinearKey> Ramp(float from, float to)
{
    // One key at time 0 and one at time 1; equal ends, as in Ramp(-1, -1), give a constant track.
    return {{0, from}, {1, to}};
}

RegionEmitter BoxRegion()
{
    RegionEmitter region;
    // Records writes these twelve by position and nothing here names them, so a value moved to
    // another place becomes another property.
    region.properties = {
        VectorConstant({0, 10, 0}),
        VectorRange({-2, 0, -2}, {2, 0, 2}),
        VectorLinear(2, {Ramp(0, 1), Ramp(0, 0.5f), {}}),
        VectorLinearPair(1, {Ramp(0, 5), Ramp(5, 10), {}, {}, Ramp(-1, -1), Ramp(1, 1)}),
        VectorBezier(1, {{{Segment(0, 1, 2, 2, 1, 1)}, {}, {}}}),
        ScalarLinear(4, {{0, 40}, {0.5f, 80}, {1, 40}}),
        ScalarRange(0, 20),
        Box(false, VectorConstant({8, 2, 8}), VectorConstant({0, 0, 0})),
        ScalarConstant(60),
        ScalarBezier(1, {Segment(0, 0, 10, 10, 1, 0)}),
        ScalarBezierPair(1, {Segment(0, 1, 1, 1, 1, 1)}, {Segment(0, 2, 2, 2, 1, 2)}),
        ScalarLinearPair(1, Ramp(0, 0.5f), Ramp(0.5f, 1)),
    };
    region.modules = {
        EmissionBurst(ScalarConstant(20)),
        Attractor(1, VectorConstant({0, 30, 0}), ScalarConstant(400), ScalarConstant(0)),
        VelocityOffset(
            VectorBezierPair(1, {{{Segment(0, 0, 5, 5, 1, 0)}, {Segment(0, 0, 10, 10, 1, 0)}, {}, {}, {}, {}}})),
        VelocityOffsetAxis(1, ScalarLinear(1, Ramp(0, 20))),
        Acceleration(VectorConstant({5, 0, 0}, true)),
        AccelerationAxis(2, ScalarRange(-3, 3)),
    };
    return region;
}

RegionEmitter ShapeRegion(Value shape, int subEffect)
{
    RegionEmitter region;
    region.subEffect = subEffect;
    // The same twelve places as in BoxRegion, with the caller's shape eighth. None() holds the
    // third place, without which the later values would move up by one.
    region.properties = {VectorConstant({0, 0, 0}),  VectorConstant({0, 0, 0}), None(),
                         VectorConstant({0, 20, 0}), VectorConstant({3, 3, 3}), ScalarConstant(30),
                         ScalarConstant(10),         std::move(shape),          ScalarConstant(20),
                         ScalarConstant(5),          ScalarConstant(1.5f),      ScalarConstant(0.5f)};
    return region;
}

BeamEmitter Lightning()
{
    BeamEmitter beam;
    beam.renderer = 1;
    beam.pointsPerBeam = 12;
    beam.beams = 2;
    const std::array<std::vector<LinearKey>, 4> flicker = {Ramp(0.8f, 1), Ramp(1, 1), Ramp(1, 0.6f), Ramp(1, 0.2f)};
    const std::array<std::vector<BezierKey>, 4> glow = {{{Segment(0, 0.5f, 1, 1, 1, 0.5f)}, {}, {}, {}}};
    // The writer keeps this order, so a module's place among the BeamPhase entries is part of the
    // result. The widths join up across them: 0 to 4 after phase 1, a constant 4 after phase 2,
    // and 4 to 0 after phase 3. The three-argument Lightning is a different function, found
    // through the namespace of its arguments because this function hides the name.
    beam.modules = {
        BeamPhase(0, 0, 0),
        BeamOrigin(VectorConstant({0, 1, 0})),
        BeamColour(0, ColourConstant({255, 255, 255, 255})),
        EffectReference(1, 1, 5, 0),
        BeamPhase(1, 0.25f, 0),
        BeamWidth(ScalarLinear(0.25f, Ramp(0, 4))),
        BeamColour(0, ColourRange({200, 200, 255, 255}, {255, 255, 255, 255})),
        BeamPhase(2, 0, 0.1f),
        BeamStart(VectorConstant({0, 0, 0})),
        BeamEnd(VectorRange({60, -5, -5}, {80, 5, 5})),
        BeamRoll(ScalarRange(0, 3.14f)),
        BeamLength(ScalarConstant(1)),
        BeamWidth(ScalarConstant(4)),
        Lightning(ScalarConstant(0.05f), ScalarConstant(6), ScalarConstant(2)),
        BeamColour(0, ColourLinear(0.5f, flicker)),
        BeamColour(1, ColourBezier(1, glow)),
        BeamColour(2, ColourLinearPair(1, {Ramp(0, 1), Ramp(1, 1), {}, {}, {}, {}, {}, {}})),
        BeamColour(3, ColourBezierPair(1, {})),
        BeamColourChannel(0, 3, ScalarConstant(0.9f)),
        BeamPhase(3, 0.3f, 0),
        BeamWidth(ScalarLinear(0.3f, Ramp(4, 0))),
    };
    return beam;
}

}  // namespace

ParticleBank DemoParticleBank()
{
    ParticleBank bank;
    bank.particles = {Sparks(), Smoke(), FallingSparks()};
    QuadRenderer sparks;
    sparks.name = "sparks";
    sparks.texture = "fx/spark.tex";
    sparks.blendMode = 2;
    QuadRenderer beams;
    beams.name = "beams";
    beams.texture = "fx/beam.tex";
    beams.blendMode = 2;
    beams.uRepeat = 4;
    bank.renderers = {sparks, beams};

    BurstEmitter burst;
    burst.count = 60;
    burst.batches = 3;
    burst.spread = 3.14f;
    FanEmitter fan;
    fan.rate = {120, 20};
    fan.duration = 2;
    RayEmitter ray;
    ray.rate = {40, 10};
    FanEmitter trail;
    trail.rate = {60, 0};
    trail.speed = {20, 10};
    trail.life = {0.5f, 0.2f};
    // A spray upwards in twelve jets whose sparks fly, fall and fade within two seconds.
    BurstEmitter sparkBurst;
    sparkBurst.count = 120;
    sparkBurst.batches = 12;
    sparkBurst.spread = 1.6f;
    sparkBurst.speed = {260, 120};
    // The two figures add up to the two seconds: 1.4 + 0.6.
    sparkBurst.life = {1.4f, 0.6f};
    ComboEmitter combo;
    combo.positionJitter = {2, 0, 2};
    // The first number is an effect's place in the list below: 0 is "burst", 1 is "fan", delayed
    // by 0.5, and 4 is "beam".
    combo.children = {{0, 0, 0}, {1, 0.5f, 1}, {4, 0, -1}};

    // "spark_trail" has to stay at place 5, the sub-effect number given to "region_ellipsoid". The
    // beam and the combo have no particle definition of their own and carry -1.
    bank.effects = {
        {"burst", 0, burst},
        {"fan", 0, fan},
        {"ray", 1, ray},
        {"region", 1, BoxRegion()},
        {"beam", -1, Lightning()},
        {"spark_trail", 0, trail},
        {"combo", -1, combo},
        {"region_ellipsoid", 1, ShapeRegion(Ellipsoid(true, VectorConstant({6, 3, 6}), VectorConstant({1, 1, 1})), 5)},
        {"region_cylinder", 1,
         ShapeRegion(
             Cylinder(false, ScalarConstant(5), ScalarConstant(5), ScalarConstant(10), VectorConstant({0, 0, 0})), -1)},
        {"spark_burst", 2, sparkBurst},
    };
    return bank;
}

}  // namespace tools::particle
