#pragma once
// What the burst, fan and ray emitters share: jittered values, the direction of a batch, the
// number of particles an update emits, and the scratch arrays every batch is handed over in.

#include <cmath>
#include <cstdint>

#include "Win/Math/Matrix.h"

namespace Ostrel {

class qpParticleEmitterBase;

// x + (rand() mod 100 - 50) x r / 100: speeds, rates and lifetimes, from x - r/2 to x + 0.49 r.
float JitterAround(float x, float range);
// x + (rand() mod 100) x r / 100 - r / 2: angles and position jitter.
float JitterAngle(float x, float range);
// A lifetime with its jitter, as a pool takes it: a base below zero gives -1 (unlimited) whatever
// the range; from any other base the jitter never makes a life unlimited, and a life it takes to
// 0 or below is 0, which ends at the next update. Draws one random number either way.
float JitterLife(float base, float range);

// A direction in the x-y plane turned by a spread and two rotations, as a definition gives them.
struct DirectionSettings {
    std::uint32_t rotationOrder;
    float direction[2];
    float reserved;
    float spread;
    float firstAngle[2];  // angle and jitter range
    float secondAngle[2];

    void Read(const std::uint8_t* at);
    void Write(std::uint8_t* at) const;
};
inline constexpr DirectionSettings kDefaultDirection = {0, {0, 1}, 0, 0.785375f, {0, 0}, {0, 0}};

// Order 0 turns about x by the first angle, then about y by the second; order 1 about y by the
// first, then about x by the second; other orders do not turn.
Matrix<1, 3, float> RotateByOrder(Matrix<1, 3, float> v, std::uint32_t order, float first, float second);
// The spread drawn, then the two angles with their jitter, then the basis.
Matrix<1, 3, float> BatchDirection(const DirectionSettings& settings, const Matrix<3, 3, float>& basis);

// Splits amount = rate x dt into batches and carries the fraction left in the remainder; calls
// spawn(count) for every batch that emits. batches 0 makes batches of one particle (the fan's
// and region's rule); a ray passes 1. An extra amount (a region's emission bursts) is shared
// equally by the batches.
template <class Spawn>
void EmitBatches(float amount, std::uint32_t batches, float& remainder, Spawn spawn, float extra = 0);

inline constexpr int kMaxBatchParticles = 1000;
inline constexpr int kMaxSingleBatches = 1000000;

// Values at a definition's offsets.
void ReadFloats(const std::uint8_t* at, float* values, int count);
void WriteFloats(std::uint8_t* at, const float* values, int count);
// The sub-effect index at 4 and placement options 1 to 4 at 8 that fans, bursts and regions start with.
void ReadEmitterHead(qpParticleEmitterBase& emitter, const std::uint8_t* definition);
void WriteEmitterHead(const qpParticleEmitterBase& emitter, std::uint8_t* definition);

// The arrays a batch is handed to its pool in, shared by every emitter (game thread only).
struct SpawnScratch {
    Matrix<1, 3, float> positions[kMaxBatchParticles];
    Matrix<1, 3, float> velocities[kMaxBatchParticles];
    float lives[kMaxBatchParticles];
    Matrix<1, 3, float> births[kMaxBatchParticles];
};
SpawnScratch& GetSpawnScratch();

// One batch of count particles leaving point along direction, each with its own jittered speed
// and life (value and range each); a life of 0 or less becomes -1 (unlimited) without drawing its
// jitter when unlimitedAtZero.
// Positions are taken relative to origin when relative. Handed to the emitter's pool.
struct BatchSettings {
    const float* speed;
    const float* life;
    bool unlimitedAtZero;
    bool relative;
};
void SpawnBatch(qpParticleEmitterBase& emitter, int count, const Matrix<1, 3, float>& point,
                const Matrix<1, 3, float>& direction, const BatchSettings& settings, float dt);

template <class Spawn>
void EmitBatches(float amount, std::uint32_t batches, float& remainder, Spawn spawn, float extra)
{
    float share = 0;
    const auto batch = [&](float part) {
        const float x = part + share + remainder;
        // Cut before the conversion: a rate from a bank can be far past what an int holds. A
        // negative or undefined amount spawns nothing, as a count of 0 or less does.
        const float rounded = x + 0.5f;
        int count = 0;
        if (rounded >= float(kMaxBatchParticles))
            count = kMaxBatchParticles;
        else if (rounded > 0)
            count = static_cast<int>(rounded);
        remainder = x - static_cast<float>(count);
        if (x > 0 && count > 0)
            spawn(count);
        else if (x - static_cast<float>(count) < 0)
            remainder = 0;
    };
    if (batches > 0) {
        share = extra / static_cast<float>(batches);
        for (std::uint32_t i = 0; i < batches; ++i)
            batch(amount / static_cast<float>(batches));
        return;
    }
    if (!(amount >= 1)) {
        share = extra;
        batch(amount);
        return;
    }
    // Far more batches of one than any pool holds are cut, so that only a damaged rate meets the
    // cut and the loop stays bounded; the fraction carried over is still the amount's own.
    const float truncated = std::trunc(amount);
    const int whole = truncated >= float(kMaxSingleBatches) ? kMaxSingleBatches : static_cast<int>(truncated);
    share = extra / static_cast<float>(whole);
    if (std::isfinite(amount))
        remainder += amount - truncated;
    for (int i = 0; i < whole; ++i)
        batch(1.0f);
}

}  // namespace Ostrel
