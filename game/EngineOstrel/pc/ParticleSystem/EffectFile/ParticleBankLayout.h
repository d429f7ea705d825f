#pragma once
// The layout of a particle bank (".pfb"): a 56-byte header and four tables of 64-bit record
// offsets from the file's start, of which only the low 32 bits count. Particle definition i and
// property block i belong together; indices inside records name records of the same bank.

#include <cstdint>

namespace Ostrel::ParticleBank {

inline constexpr std::uint32_t kHeaderSize = 56;
// Header fields: byte 0 the fixed flag (a marker only: loaded banks are never rewritten).
inline constexpr std::uint32_t kParticleCount = 4;
inline constexpr std::uint32_t kParticleTable = 8;
inline constexpr std::uint32_t kPropertyTable = 16;
inline constexpr std::uint32_t kRendererCount = 24;
inline constexpr std::uint32_t kRendererTable = 32;
inline constexpr std::uint32_t kEffectCount = 40;
inline constexpr std::uint32_t kEffectTable = 48;

inline constexpr std::uint32_t kNameSize = 32;

// Particle definition: name, renderer index (-1 none), the 44-byte particle header.
inline constexpr std::uint32_t kParticleRendererIndex = 32;
inline constexpr std::uint32_t kParticleHeader = 36;
inline constexpr std::uint32_t kParticleHeaderSize = 44;
inline constexpr std::uint32_t kParticleDefinitionSize = kParticleHeader + kParticleHeaderSize;

// The arrays every particle pool needs: positions, velocities, lives, emitter records, spawn records.
inline constexpr std::uint32_t kRequiredArrayFlags = 0x1 | 0x4 | 0x8 | 0x40 | 0x100;

// Property block: axis code, factor A's range, curve 0, the uniform flag, seven entries
// {minimum, maximum, curve}, the colour range and curves 8 to 11.
inline constexpr std::uint32_t kPropertyBlockSize = 4736;
inline constexpr std::uint32_t kCurveSize = 388;
inline constexpr std::uint32_t kCurveKeySize = 48;
inline constexpr std::uint32_t kMaxCurveKeys = 8;
inline constexpr std::uint32_t kBlockCurve0 = 12;
inline constexpr std::uint32_t kBlockUniform = 400;
inline constexpr std::uint32_t kBlockEntries = 404;
inline constexpr std::uint32_t kBlockEntrySize = 396;
inline constexpr std::uint32_t kBlockColourMin = 3176;
inline constexpr std::uint32_t kBlockColourMax = 3180;
inline constexpr std::uint32_t kBlockCurves8 = 3184;
inline constexpr std::uint32_t kMaxAxisCode = 7;

// Renderer definition: name, then the payload; type 1 (textured quads) is the only type.
inline constexpr std::uint32_t kRendererPayload = 32;
inline constexpr std::uint32_t kQuadRendererType = 1;
inline constexpr std::uint32_t kQuadPayloadSize = 236;
inline constexpr std::uint32_t kTexturePathSize = 64;
inline constexpr std::uint32_t kFirstTexturePath = 12;
inline constexpr std::uint32_t kSecondTexturePath = 136;
inline constexpr std::uint32_t kAtlasRows = 98;
inline constexpr std::uint32_t kSecondAtlasRows = 206;
// At most this many particle definitions share one renderer.
inline constexpr std::uint32_t kMaxRendererSlots = 8;
// The quads (and beam segments) one mesh holds: 6 indices each within 65536.
inline constexpr std::uint32_t kMaxMeshQuads = 65536 / 6;
// A pool holds no more particles than one renderer can draw.
inline constexpr std::uint32_t kMaxPoolParticles = kMaxMeshQuads;

// Effect definition: name, particle-definition index (-1 none), the root emitter's definition.
inline constexpr std::uint32_t kEffectParticleIndex = 32;
inline constexpr std::uint32_t kEffectEmitter = 36;

enum EmitterKind : std::uint32_t { kRay = 0, kFan = 1, kBurst = 2, kRegion = 3, kBeam = 4, kCombo = 5 };
inline constexpr std::uint32_t kEmitterKindCount = 6;

inline constexpr std::uint32_t kRaySize = 68;
inline constexpr std::uint32_t kFanSize = 116;
inline constexpr std::uint32_t kBurstSize = 96;
inline constexpr std::uint32_t kComboSize = 216;
// Fan, burst and region: sub-effect index at 4, placement options 1 to 4 at 8.
inline constexpr std::uint32_t kSubEffect = 4;
inline constexpr std::uint32_t kBurstBatches = 24;
inline constexpr std::uint32_t kBurstCount = 76;
inline constexpr std::uint32_t kMaxBatchParticles = 1000;
// Fan and region: the batches an update is split into.
inline constexpr std::uint32_t kEmissionBatches = 28;
inline constexpr std::uint32_t kMaxEmissionBatches = 1000;
// Region: header, then the twelve property records, the modules and a type-0 record.
inline constexpr std::uint32_t kRegionRecords = 32;
inline constexpr std::uint32_t kRegionPropertyCount = 12;
// Beam: renderer index at 4, points per beam at 16, beams at 20, module records from 32.
inline constexpr std::uint32_t kBeamRenderer = 4;
inline constexpr std::uint32_t kBeamPoints = 16;
inline constexpr std::uint32_t kBeamCount = 20;
inline constexpr std::uint32_t kBeamRecords = 32;
inline constexpr std::uint32_t kMaxModules = 31;
// Combo: child form at 4 (nonzero in banks), eight child slots of 16 bytes from 88.
inline constexpr std::uint32_t kComboForm = 4;
inline constexpr std::uint32_t kComboSlots = 88;
inline constexpr std::uint32_t kComboSlotSize = 16;
inline constexpr std::uint32_t kComboSlotCount = 8;

// One effect instance creates at most this many emitters (its children, their children, ...).
inline constexpr std::uint32_t kMaxEffectEmitters = 4096;

}  // namespace Ostrel::ParticleBank
