#pragma once
// The particle pool of one particle definition: every live particle of that definition, whichever
// emitter spawned it, in structure-of-arrays form. Positions, velocities and lives are kept dense
// (compacted as particles die, in the same pass that moves them); the other arrays are indexed by
// the particle's id, which stays fixed for its life and is reused after its death.
//
// A negative life means unlimited: such a particle is not aged, and dies when its emitter stops
// or its window ends, or it detaches, or when the pool is cleared. Emitters hand over -1 for a
// base life below zero only; a life their jitter takes to zero or below arrives as 0.

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "ParticleSystem/EffectFile/ParticleEffectFile.h"
#include "ParticleSystem/Manager/EmitterRecord.h"
#include "ParticleSystem/Manager/ParticleRandoms.h"
#include "ParticleSystem/Manager/qpPoolEmitter.h"
#include "ParticleSystem/Renderer/qpParticleRendererBase.h"

namespace Ostrel {

struct SpawnRecord {
    float maximumLife;
    float initialLife;
    Matrix<1, 3, float> spawnPosition;
    Matrix<1, 3, float> birthPosition;
    ParticleRandoms randoms;
};

enum ParticleArrayFlags : std::uint32_t {
    kArrayPositions = 0x1,
    kArrayPreviousPositions = 0x2,
    kArrayVelocities = 0x4,
    kArrayLives = 0x8,
    kArrayAges = 0x10,
    kArraySpawnScales = 0x20,
    kArrayEmitterRecords = 0x40,
    kArraySubEffects = 0x80,
    kArraySpawnRecords = 0x100,
};

inline constexpr float kParticleGravity = 190.0f;

class qpParticleManager {
public:
    using Vec3 = Matrix<1, 3, float>;

    qpParticleManager() = default;
    ~qpParticleManager();
    qpParticleManager(const qpParticleManager&) = delete;
    qpParticleManager& operator=(const qpParticleManager&) = delete;

    // The header's settings; a new pool holds no particle. The arrays every pool needs are kept
    // whatever the header's array flags say.
    void Init(const ParticleHeaderFields& header);
    // Init, and the property block (ParticleBank::kPropertyBlockSize bytes) copied for the
    // particles' rolls.
    void Setup(const ParticleHeaderFields& header, const std::uint8_t* propertyBlock);
    // No particle, sub-effect, orphan or record remains, and no renderer is attached.
    void Release();

    // Moves the pool's capacity from the old renderer's users to the new one's.
    void AttachRenderer(qpParticleRendererBase* renderer);
    void DetachRenderer();
    qpParticleRendererBase* Renderer() const { return m_renderer; }

    // A record for an emitter, owned by the pool; the emitter's state must outlive it or be
    // detached first.
    EmitterRecord* AttachEmitter(const qpEmitterState* emitter);
    // With keepRecord the record stays, with no emitter, until an update counts no particle of it.
    void DetachEmitter(EmitterRecord* record, bool keepRecord);
    // A force value that acts on the record's particles at every update; velocity offsets also
    // give new particles their starting offset.
    static void AddModule(EmitterRecord* record, const std::uint8_t* value);

    // Adds up to count particles (as many as fit); each array holds count entries.
    void Spawn(EmitterRecord* record, int count, float maximumLife, const Vec3* positions, const Vec3* velocities,
               const float* lives, const Vec3* birthPositions);
    void Update(float dt);
    // The record's quads, then the sub-effects of its particles and the orphans it owns.
    void Draw(const EmitterRecord* record);
    // The emitter's visible flag goes to its record and to the sub-effects of its particles.
    void PropagateVisibility(EmitterRecord* record);

    // Given by the particle system.
    int Serial() const { return m_serial; }
    void SetSerial(int serial) { m_serial = serial; }
    int DefinitionIndex() const { return m_definitionIndex; }
    void SetDefinitionIndex(int index) { m_definitionIndex = index; }

    int LiveCount() const { return m_live; }
    int Capacity() const { return m_capacity; }
    std::uint32_t ArrayFlags() const { return m_arrayFlags; }
    bool HasParticles() const { return m_hasParticles; }
    int EmitterCount() const { return m_emitterCount; }
    std::size_t RecordCount() const { return m_records.size(); }
    // A record's live particles.
    int LiveCountOf(const EmitterRecord* record) const;
    // A record's live particles of limited life.
    int LimitedLifeCountOf(const EmitterRecord* record) const;

    // By position, 0 to LiveCount() - 1.
    std::uint32_t IdAt(int position) const { return m_ids[position]; }
    const Vec3& PositionAt(int position) const { return m_positions[position]; }
    const Vec3& VelocityAt(int position) const { return m_velocities[position]; }
    float LifeAt(int position) const { return m_lives[position]; }
    // By id; ages and previous positions exist only when the array flags ask for them.
    float AgeOf(std::uint32_t id) const { return m_ages[id]; }
    const Vec3& PreviousPositionOf(std::uint32_t id) const { return m_previousPositions[id]; }
    const SpawnRecord& SpawnRecordOf(std::uint32_t id) const { return m_spawnRecords[id]; }
    // Exists only when the array flags ask for spawn scales.
    const Vec3& SpawnScaleOf(std::uint32_t id) const { return m_spawnScales[id]; }
    const qpPoolEmitter* SubEffectOf(std::uint32_t id) const { return m_subEffects[id].get(); }
    // Sub-effects whose particle has died and that have not finished yet.
    int OrphanCount() const;
    EmitterRecord* RecordOf(std::uint32_t id) const { return m_particleRecords[id]; }
    // (initial life - remaining life) / initial life; 0 for an initial life of 0 or less.
    float NormalisedAge(int position) const;

private:
    std::uint32_t NextId();
    void Integrate(float dt);
    void UpdateRecords(float dt);
    static void CopyEmitterState(EmitterRecord& record);
    void ApplyModule(const EmitterRecord& record, const std::uint8_t* module, float random, float dt);
    Vec3 ModuleValue(const std::uint8_t* module, std::uint32_t id, float random, float age) const;
    bool Unlimited(int position) const { return m_lives[position] < 0; }
    void UpdateSubEffects(float dt);
    void FreeRecord(const EmitterRecord* record);

    struct Orphan {
        std::unique_ptr<qpPoolEmitter> emitter;
        const EmitterRecord* owner = nullptr;
    };

    ParticleHeaderFields m_header{};
    std::vector<std::uint8_t> m_propertyBlock;
    int m_capacity = 0;
    std::uint32_t m_arrayFlags = 0;
    int m_live = 0;
    bool m_hasParticles = false;
    std::uint32_t m_nextFreshId = 0;
    int m_freeCount = 0;
    int m_emitterCount = 0;
    int m_serial = -1;
    int m_definitionIndex = -1;
    qpParticleRendererBase* m_renderer = nullptr;

    // The top m_freeCount entries hold the stack of free ids.
    std::vector<std::uint32_t> m_ids;
    std::vector<Vec3> m_positions;
    std::vector<Vec3> m_previousPositions;
    std::vector<Vec3> m_velocities;
    std::vector<float> m_lives;
    std::vector<float> m_ages;
    std::vector<Vec3> m_spawnScales;
    std::vector<EmitterRecord*> m_particleRecords;
    std::vector<SpawnRecord> m_spawnRecords;
    // By id, and n orphan slots, when the pool keeps sub-effects.
    std::vector<std::unique_ptr<qpPoolEmitter>> m_subEffects;
    std::vector<Orphan> m_orphans;
    // The ids the current update freed.
    std::vector<std::uint32_t> m_freed;
    // The position each survivor of the current update moves from.
    std::vector<int> m_sources;

    std::list<EmitterRecord> m_records;
};

}  // namespace Ostrel
