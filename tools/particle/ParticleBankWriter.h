#pragma once
// Writes particle banks (".pfb"): a 56-byte header, four tables of 64-bit record offsets
// (particle definitions, property blocks, renderer definitions, effects) and the records. The
// fixed flag is written 0. Every index names a record of the same bank.

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "particle/PropertyValue.h"

namespace tools::particle {

struct ParticleHeader {
    std::uint16_t subEffectFlag = 0;
    std::uint8_t gravityFlag = 0;
    std::uint16_t lifeFromRecordFlag = 0;
    std::uint32_t capacity = 100;
    // Positions, previous positions, velocities, lives, ages, emitter records, spawn records.
    std::uint32_t arrayFlags = 0x15F;
    Vec3 acceleration = {0, 0, 0};
    float stepLimitDivisor = 1;
    float stepLimitNumerator = 1000;
    float drag = 0;
};

// A curve of a property block: up to 8 Bezier segments over the normalised age.
using BlockCurve = std::vector<BezierKey>;

struct PropertyBlock {
    std::uint32_t axisCode = 0;
    float factorAMin = 1, factorAMax = 1;
    BlockCurve curve0;
    std::uint32_t uniform = 1;
    struct Entry {
        float min = 0, max = 0;
        BlockCurve curve;
    };
    std::array<Entry, 7> entries = {Entry{1, 1, {}}};
    Colour colourMin = {255, 255, 255, 255};
    Colour colourMax = {255, 255, 255, 255};
    std::array<BlockCurve, 4> colourCurves;
};

struct ParticleDefinition {
    std::string name;
    int renderer = -1;
    ParticleHeader header;
    PropertyBlock block;
};

// A textured-quad renderer (type 1).
struct QuadRenderer {
    std::string name;
    std::string texture;        // a path; the engine loads its last component + "ture"
    std::string secondTexture;  // loaded and held, not drawn
    std::uint32_t secondWord = 0;
    std::uint32_t spawnScaleFlag = 0;
    float sizeScale = 1;
    std::uint8_t referenceMode = 2, rotationMode = 1, sizeMode = 1, frameMode = 0;
    std::uint8_t randomFrameSource = 1, frameRate = 24, atlasRows = 1, atlasColumns = 1;
    std::uint16_t firstFrame = 0, frameCount = 0;
    std::uint32_t blendMode = 0;
    float uScroll = 0, vScroll = 0, uRepeat = 1, vRepeat = 1;
    float beamTextureWidth = 0, beamTextureHeight = 0;
};

// Placement options 1 to 4 of the fan, burst and region.
using Options = std::array<std::uint32_t, 4>;
using Pair = std::array<float, 2>;  // a value and its jitter range

struct RayEmitter {
    float duration = 0;
    std::uint32_t rotationOrder = 0;
    Pair direction = {0, 1};
    Pair angles = {0, 0};
    Pair rate = {1000, 200}, speed = {200, 50}, life = {2, 1};
};

struct FanEmitter {
    int subEffect = -1;
    Options options = {};
    float duration = 0;
    std::uint32_t batches = 1;
    Vec3 position = {0, 0, 0}, positionJitter = {0, 0, 0};
    std::uint32_t rotationOrder = 0;
    Pair direction = {0, 1};
    float spread = 0.785375f;
    Pair firstAngle = {0, 0}, secondAngle = {0, 0};
    Pair rate = {1000, 200}, speed = {200, 50}, life = {2, 1};
};

struct BurstEmitter {
    int subEffect = -1;
    Options options = {};
    std::uint32_t batches = 1;
    Vec3 position = {0, 0, 0};
    std::uint32_t rotationOrder = 0;
    Pair direction = {0, 1};
    float spread = 0.785375f;
    Pair firstAngle = {0, 0}, secondAngle = {0, 0};
    std::uint32_t count = 100;
    Pair speed = {200, 50}, life = {1, 0};
};

// Properties P0-P4 vectors (offset, batch jitter, angles, velocity, velocity jitter), P5-P6
// speed and its jitter, P7 the shape, P8-P11 rate, rate jitter, lifetime, lifetime jitter.
struct RegionEmitter {
    int subEffect = -1;
    Options options = {};
    float duration = 0;
    std::uint32_t batches = 1;
    std::array<Value, 12> properties;
    std::vector<Value> modules;
};

struct BeamEmitter {
    int renderer = -1;
    std::uint32_t facingMode = 1, option4 = 0;
    std::uint32_t pointsPerBeam = 2, beams = 1, reserved = 0;
    float childDepthOffset = 0;
    std::vector<Value> modules;
};

struct ComboEmitter {
    Vec3 offset = {0, 0, 0}, positionJitter = {0, 0, 0};
    Vec3 angles = {0, 0, 0}, rotationJitter = {0, 0, 0};
    Vec3 scale = {1, 1, 1}, scaleJitter = {0, 0, 0};
    std::uint32_t scaleLock = 0;
    struct Child {
        int effect = -1;
        float delay = 0, depthOffset = 0;
    };
    std::vector<Child> children;  // at most 8
};

using Emitter = std::variant<RayEmitter, FanEmitter, BurstEmitter, RegionEmitter, BeamEmitter, ComboEmitter>;

struct Effect {
    std::string name;
    int particle = -1;
    Emitter emitter;
};

struct ParticleBank {
    std::vector<ParticleDefinition> particles;
    std::vector<QuadRenderer> renderers;
    std::vector<Effect> effects;
};

// Names longer than 31 bytes, texture paths longer than 63 and combos of more than 8 children
// throw std::length_error.
std::vector<std::uint8_t> WriteParticleBank(const ParticleBank& bank);

// The emitter's definition bytes, kind code first.
std::vector<std::uint8_t> WriteEmitterDefinition(const Emitter& emitter);

}  // namespace tools::particle
