#pragma once
// What a pool knows of an emitter that spawns into it. The emitter owns its state; the pool owns
// the record, which outlives the emitter while the emitter's particles live.

#include <cstdint>
#include <vector>

#include "Win/Math/Matrix.h"
#include "Win/Math/Quaternion.h"

namespace Ostrel {

class qpParticleRendererBase;
class qpPoolEmitter;

// The committed placement and emission state of an emitter, as the pool reads it every update.
struct qpEmitterState {
    Matrix<1, 3, float> position{0, 0, 0};
    Matrix<1, 3, float> scale{1, 1, 1};
    Quaternion rotation{0, 0, 0, 1};
    std::int32_t options[4] = {0, 0, 0, 0};
    float depthOffset = 0;
    // Active and inside its emission window: particles of unlimited life live as long as this holds.
    bool emitting = true;
    bool visible = true;
    float elapsed = 0;
    // What every particle of the emitter carries a clone of, or null.
    const qpPoolEmitter* subEffectTemplate = nullptr;
};

enum EmitterRecordFlags : std::uint32_t {
    kRecordRelative = 0x1,
    kRecordFacingA = 0x2,
    kRecordFacingB = 0x4,
    kRecordFacingC = 0x10,
    kRecordOption4 = 0x40,
    kRecordVisible = 0x80,
    kRecordRotatedFrame = 0x100,
};

struct EmitterRecord {
    // Null once the emitter has detached.
    const qpEmitterState* emitter = nullptr;
    Matrix<1, 3, float> position{0, 0, 0};
    Matrix<1, 3, float> scale{1, 1, 1};
    Quaternion rotation{0, 0, 0, 1};
    float depthOffset = 0;
    std::uint32_t quadsThisFrame = 0;
    std::uint32_t firstQuad = 0;
    std::uint32_t flags = 0;
    std::uint8_t randomByte = 0;
    float elapsed = 0;
    qpParticleRendererBase* renderer = nullptr;
    // Moves with the emitter.
    Matrix<1, 3, float> point{0, 0, 0};
    // Force values (attractors, velocity offsets, accelerations), each with a random float that
    // picks a per-particle value from the random table.
    std::vector<const std::uint8_t*> modules;
    std::vector<float> moduleRandoms;
};

// The record flags an emitter's options and visibility give.
std::uint32_t RecordFlagsOf(const qpEmitterState& emitter);

}  // namespace Ostrel
