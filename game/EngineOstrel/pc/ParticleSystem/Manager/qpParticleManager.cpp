/*
 * Simulates a fixed number of particles for the emitters attached to a pool. Positions, velocities
 * and lives are packed by slot, 0 to m_live - 1, and slide down as particles die; the other
 * particle data is filed under an id that stays the same for the particle's whole life, and m_ids
 * maps slot to id. Spawn appends after the last live slot. Update then moves the particles,
 * refreshes the records and applies their modules, ticks sub-effects and hands the result to the
 * renderer. Init or Setup must come first, as a pool without capacity takes no particles.
 */
#include "ParticleSystem/Manager/qpParticleManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <xmmintrin.h>

#include "ParticleSystem/EffectFile/ParticleBankLayout.h"
#include "ParticleSystem/Module/PropertyValueEvaluate.h"
#include "ParticleSystem/Module/PropertyValueLayout.h"
#include "ParticleSystem/Rotation/qpRotation.h"
#include "Win/Hash/Random.h"
#include "Win/Math/Lanes.h"

namespace Ostrel {

namespace {

// What a pool rolls from before it is given a block: factors of 1, no angles or rates, white.
std::vector<std::uint8_t> DefaultPropertyBlock()
{
    std::vector<std::uint8_t> block(ParticleBank::kPropertyBlockSize, 0);
    // Offsets 4 and 8 are the range of factor A and the first entry is that of factor B, so both
    // run from 1 to 1. The zeroed rest leaves angles and rates the range 0 to 0.
    for (std::uint32_t at : {4u, 8u, ParticleBank::kBlockEntries, ParticleBank::kBlockEntries + 4})
        StoreField(block.data() + at, 1.0f);
    StoreField(block.data() + ParticleBank::kBlockUniform, std::uint32_t{1});
    std::memset(block.data() + ParticleBank::kBlockColourMin, 255, 8);
    return block;
}

// A life the pool can age: one that is not a number ends at the next update, and an infinite one
// lasts as long as a float counts, so that ages stay numbers.
float AgeableLife(float life)
{
    // Tested first because std::min would pass the NaN through. An infinite life would make
    // NormalisedAge divide infinity by infinity.
    if (std::isnan(life))
        return 0;
    return std::min(life, std::numeric_limits<float>::max());
}

bool IsIdentity(const Quaternion& q)
{
    return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1;
}

// One update's motion of four particles: the step (velocity + acceleration) x dt, cut by drag
// and capped in length, moves the position and becomes the velocity (step / dt).
class FourMotion {
public:
    using Vec3 = Matrix<1, 3, float>;

    // a is the velocity change of this update, already multiplied by dt; k is the fraction of the
    // step that drag removes and cap the longest step. dt must not be 0, since Move divides by it.
    FourMotion(const Vec3& a, float dt, float k, float cap)
        : m_accelerations{{a.x, a.y, a.z, a.x}, {a.y, a.z, a.x, a.y}, {a.z, a.x, a.y, a.z}},
          m_dt{dt, dt, dt, dt},
          m_k{k, k, k, k},
          m_cap{cap, cap, cap, cap}
    {
    }

    // Reads four velocities and positions, then writes the four moved; to may be from. Each
    // three vectors are the four in their layout in memory: x y z x | y z x y | z x y z.
    void Move(const Vec3* velocitiesFrom, const Vec3* positionsFrom, Vec3* velocitiesTo, Vec3* positionsTo) const
    {
        const auto* velocities = reinterpret_cast<const unsigned char*>(velocitiesFrom);
        const auto* positions = reinterpret_cast<const unsigned char*>(positionsFrom);
        // Positions and velocities are read in full before anything is stored, so the output may
        // also overlap the input in part, as when Integrate shifts survivors down.
        const Lanes p0 = Load(positions), p1 = Load(positions + 16), p2 = Load(positions + 32);
        Lanes s0 = (Load(velocities) + m_accelerations[0]) * m_dt;
        Lanes s1 = (Load(velocities + 16) + m_accelerations[1]) * m_dt;
        Lanes s2 = (Load(velocities + 32) + m_accelerations[2]) * m_dt;
        // The length of each step, from its components gathered lane by particle.
        const Lanes x = __builtin_shufflevector(s0, __builtin_shufflevector(s1, s2, 2, 2, 5, 5), 0, 3, 4, 6);
        // With s0 = x0 y0 z0 x1, s1 = y1 z1 x2 y2 and s2 = z2 x3 y3 z3, the inner shuffles give y0
        // y0 y1 y1 and y2 y2 y3 y3, and the outer one picks y0 y1 y2 y3.
        const Lanes y = __builtin_shufflevector(__builtin_shufflevector(s0, s1, 1, 1, 4, 4),
                                                __builtin_shufflevector(s1, s2, 3, 3, 6, 6), 0, 2, 4, 6);
        const Lanes z = __builtin_shufflevector(__builtin_shufflevector(s0, s1, 2, 2, 5, 5), s2, 0, 2, 4, 7);
        const Lanes length = _mm_sqrt_ps(x * x + y * y + z * z);
        // A length of 2 with k = 0.25 drops to 1.5; a cap of 1 then cuts it to 1, so the step is
        // scaled by 0.5.
        const Lanes dragged = length - m_k * length;
        const Lanes capped = m_cap < dragged ? m_cap : dragged;
        // A step of length 0 keeps its components.
        const Lanes scale = length != Lanes{} ? capped / length : Lanes{1, 1, 1, 1};
        // Spreads the four factors over the packed layout: s0 holds three components of particle 0
        // and one of particle 1, hence 0 0 0 1.
        s0 *= __builtin_shufflevector(scale, scale, 0, 0, 0, 1);
        s1 *= __builtin_shufflevector(scale, scale, 1, 1, 2, 2);
        s2 *= __builtin_shufflevector(scale, scale, 2, 3, 3, 3);
        auto* velocitiesOut = reinterpret_cast<unsigned char*>(velocitiesTo);
        auto* positionsOut = reinterpret_cast<unsigned char*>(positionsTo);
        Store(velocitiesOut, s0 / m_dt), Store(velocitiesOut + 16, s1 / m_dt), Store(velocitiesOut + 32, s2 / m_dt);
        Store(positionsOut, p0 + s0), Store(positionsOut + 16, p1 + s1), Store(positionsOut + 32, p2 + s2);
    }

private:
    static Lanes Load(const unsigned char* at)
    {
        // Copied rather than dereferenced, because packed three-float vectors need not lie on
        // 16-byte boundaries.
        Lanes lanes;
        std::memcpy(&lanes, at, sizeof lanes);
        return lanes;
    }
    static void Store(unsigned char* at, Lanes lanes) { std::memcpy(at, &lanes, sizeof lanes); }

    Lanes m_accelerations[3];
    Lanes m_dt, m_k, m_cap;
};

float& Component(Matrix<1, 3, float>& v, std::uint32_t axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

}  // namespace

qpParticleManager::~qpParticleManager()
{
    // Done here, while the members that departing sub-effects call back into still exist.
    Release();
}

// The block is copied, so the caller need not keep it. It is assigned after Init, which on a first
// Setup fills in the default block.
void qpParticleManager::Setup(const ParticleHeaderFields& header, const std::uint8_t* propertyBlock)
{
    Init(header);
    m_propertyBlock.assign(propertyBlock, propertyBlock + ParticleBank::kPropertyBlockSize);
    if (m_renderer != nullptr)
        m_renderer->ForgetBoundSlots();
}

// The renderer is told the pool's capacity on joining and the same number on leaving, so
// m_capacity must not change while one is attached. Release therefore detaches before zeroing it,
// and Init attaches again after setting it.
void qpParticleManager::AttachRenderer(qpParticleRendererBase* renderer)
{
    if (m_renderer != nullptr)
        m_renderer->RemoveUser(static_cast<std::uint32_t>(m_capacity));
    if (renderer != nullptr)
        renderer->AddUser(static_cast<std::uint32_t>(m_capacity));
    m_renderer = renderer;
}

void qpParticleManager::DetachRenderer()
{
    AttachRenderer(nullptr);
}

// Only the pointer is stored, so the value must outlive the record. The two vectors run in
// parallel, and the one random drawn here becomes a different pick for each particle through its
// id.
void qpParticleManager::AddModule(EmitterRecord* record, const std::uint8_t* value)
{
    record->modules.push_back(value);
    record->moduleRandoms.push_back(RandomFloat(1.0f));
}

void qpParticleManager::Init(const ParticleHeaderFields& header)
{
    qpParticleRendererBase* renderer = m_renderer;
    Release();
    if (m_propertyBlock.empty())
        m_propertyBlock = DefaultPropertyBlock();
    m_header = header;
    m_capacity = static_cast<int>(header.capacity);
    // These five arrays are indexed without a check, so they are forced on; the optional ones are
    // tested with empty() before use.
    m_arrayFlags = header.arrayFlags | kArrayPositions | kArrayVelocities | kArrayLives | kArrayEmitterRecords |
                   kArraySpawnRecords;
    if (header.subEffectFlag != 0)
        m_arrayFlags |= kArraySubEffects;
    const std::size_t n = header.capacity;
    const auto sized = [&](auto& array, std::uint32_t flag) { array.assign(m_arrayFlags & flag ? n : 0, {}); };
    m_ids.assign(n, 0);
    sized(m_positions, kArrayPositions);
    sized(m_previousPositions, kArrayPreviousPositions);
    sized(m_velocities, kArrayVelocities);
    sized(m_lives, kArrayLives);
    sized(m_ages, kArrayAges);
    sized(m_spawnScales, kArraySpawnScales);
    sized(m_particleRecords, kArrayEmitterRecords);
    sized(m_spawnRecords, kArraySpawnRecords);
    m_subEffects.resize(m_arrayFlags & kArraySubEffects ? n : 0);
    m_orphans.resize(m_arrayFlags & kArraySubEffects ? n : 0);
    // No more than n particles can die in one update, so Integrate never has to grow this list.
    m_freed.reserve(n);
    m_sources.assign(n, 0);
    AttachRenderer(renderer);
}

void qpParticleManager::Release()
{
    // Emitters detach from their pools as they go, this one included: take them out first.
    std::vector<std::unique_ptr<qpPoolEmitter>> subEffects = std::move(m_subEffects);
    std::vector<Orphan> orphans = std::move(m_orphans);
    m_subEffects.clear();
    m_orphans.clear();
    // A departing sub-effect may call DetachEmitter on this pool, which searches m_records and may
    // walk the live particles, so those are reset only after both lists are gone.
    subEffects.clear();
    orphans.clear();
    DetachRenderer();
    m_records.clear();
    m_emitterCount = 0;
    m_capacity = 0;
    m_arrayFlags = 0;
    m_live = 0;
    m_hasParticles = false;
    m_nextFreshId = 0;
    m_freeCount = 0;
}

// Emitters and particles keep the returned address, so m_records must be a container whose
// elements stay put. The state is read at each update and must stay valid until DetachEmitter;
// with null the record keeps its default placement.
EmitterRecord* qpParticleManager::AttachEmitter(const qpEmitterState* emitter)
{
    EmitterRecord& record = m_records.emplace_back();
    record.emitter = emitter;
    if (emitter != nullptr)
        CopyEmitterState(record);
    ++m_emitterCount;
    return &record;
}

// The search compares addresses only, so a record that is already gone is never dereferenced. With
// keepRecord the record stays until Update finds it without quads; otherwise its particles lose it
// at once.
void qpParticleManager::DetachEmitter(EmitterRecord* record, bool keepRecord)
{
    // A pool released before its emitters has forgotten their records.
    if (std::none_of(m_records.begin(), m_records.end(), [&](const EmitterRecord& r) { return &r == record; }))
        return;
    --m_emitterCount;
    // The record keeps drawing the particles as the emitter last placed them.
    if (record->emitter != nullptr)
        CopyEmitterState(*record);
    record->emitter = nullptr;
    if (!keepRecord)
        FreeRecord(record);
}

// Live particles and orphans drop their pointer before the record goes, but stay in the pool.
// Entries of dead ids may keep a stale pointer, which Spawn overwrites when the id is used again.
void qpParticleManager::FreeRecord(const EmitterRecord* record)
{
    for (int position = 0; position < m_live; ++position)
        if (m_particleRecords[m_ids[position]] == record)
            m_particleRecords[m_ids[position]] = nullptr;
    for (Orphan& orphan : m_orphans)
        if (orphan.owner == record)
            orphan.owner = nullptr;
    m_records.remove_if([&](const EmitterRecord& r) { return &r == record; });
}

// Freed ids are stacked at the top end of m_ids, above the live ones: with capacity 10 and 3 free,
// the next is m_ids[7]. Fresh ids are issued only when the stack is empty, and the caller must
// have checked that there is room.
std::uint32_t qpParticleManager::NextId()
{
    if (m_freeCount > 0)
        return m_ids[m_capacity - m_freeCount--];
    return m_nextFreshId++;
}

void qpParticleManager::Spawn(EmitterRecord* record, int count, float maximumLife, const Vec3* positions,
                              const Vec3* velocities, const float* lives, const Vec3* birthPositions)
{
    if (count > 0)
        m_hasParticles = true;
    // What does not fit is dropped: with capacity 100 and 98 live, a request for 5 spawns 2. A
    // negative count spawns none.
    const int k = std::max(0, std::min(count, m_capacity - m_live));
    const bool lifeFromRecord = m_header.lifeFromRecordFlag != 0;
    maximumLife = AgeableLife(maximumLife);
    for (int i = 0; i < k; ++i) {
        const int position = m_live + i;
        // Taken before the slot is written, because once each id has been issued the top of the
        // free stack and this slot are the same element.
        const std::uint32_t id = NextId();
        m_ids[position] = id;
        m_positions[position] = positions[i];
        m_velocities[position] = velocities[i];
        const float life = AgeableLife(lives[i]);
        // For a life of -1 and a maximum of 3, the flag gives 3 for both values; without it the
        // life stays -1 and the initial life is 0, which NormalisedAge reports as age 0.
        const float initialLife = life > 0 ? life : lifeFromRecord ? maximumLife : 0.0f;
        // With the flag the record's initial life is the one the particle lives by.
        m_lives[position] = lifeFromRecord ? initialLife : life;
        SpawnRecord& spawn = m_spawnRecords[id];
        spawn = {maximumLife, initialLife, positions[i], birthPositions[i],
                 RollParticleRandoms(m_propertyBlock.data())};
        const qpEmitterState* emitter = record != nullptr ? record->emitter : nullptr;
        // Here the emitter's rotation is folded into the rolled angles once, at birth, so the
        // stored angles do not follow later turns of the emitter.
        if (emitter != nullptr && emitter->options[1] == 1 && !IsIdentity(emitter->rotation)) {
            Quaternion angles;
            QuaternionFromAngles(angles, spawn.randoms.angles[0], spawn.randoms.angles[1], spawn.randoms.angles[2]);
            const Quaternion turned = QuaternionMultiply(angles, emitter->rotation);
            float ax, ay, az;
            AnglesFromQuaternion(turned, ax, ay, az);
            spawn.randoms.angles[0] = -ax;
            spawn.randoms.angles[1] = -ay;
            spawn.randoms.angles[2] = -az;
        }
        m_particleRecords[id] = record;
        if (!m_spawnScales.empty())
            m_spawnScales[id] =
                record != nullptr && record->emitter != nullptr ? record->emitter->scale : Vec3{1, 1, 1};
        if (!m_ages.empty())
            m_ages[id] = 0;
        if (!m_previousPositions.empty())
            m_previousPositions[id] = positions[i];
        const qpPoolEmitter* subEffect = emitter != nullptr ? emitter->subEffectTemplate : nullptr;
        // The clone is filed under the id and so stays with the particle when slots shift.
        // UpdateSubEffects empties the entry once the id is freed.
        if (!m_subEffects.empty() && m_header.subEffectFlag != 0 && subEffect != nullptr && !m_subEffects[id]) {
            m_subEffects[id] = subEffect->CloneTree();
            m_subEffects[id]->Activate(true);
        }
    }
    const int first = m_live;
    m_live += k;
    if (record == nullptr)
        return;
    // Adds the offset for the starting age. ApplyModule later adds only the change since the
    // previous update, so without this the velocity would lack the initial value.
    for (std::size_t m = 0; m < record->modules.size(); ++m) {
        const std::uint8_t* module = record->modules[m];
        const std::uint32_t type = TypeOf(module);
        if (type != kVelocityOffset && type != kVelocityOffsetAxis)
            continue;
        for (int position = first; position < m_live; ++position) {
            const Vec3 offset = ModuleValue(module, m_ids[position], record->moduleRandoms[m], NormalisedAge(position));
            Vec3& v = m_velocities[position];
            v = {v.x + offset.x, v.y + offset.y, v.z + offset.z};
        }
    }
}

qpParticleManager::Vec3 qpParticleManager::ModuleValue(const std::uint8_t* module, std::uint32_t id, float random,
                                                       float age) const
{
    // The pick depends only on the module's random and the id, so a particle gets the same one at
    // each call; the difference taken in ApplyModule relies on that.
    const float r = RandomTableLookup(random, id);
    const std::uint32_t type = TypeOf(module);
    if (type == kVelocityOffset || type == kAcceleration)
        return EvaluateVector(SubValue(module, 4), age, r);
    Vec3 value{0, 0, 0};
    // The axis forms hold an axis index at 4 and a scalar at 8. Component treats an index other
    // than 0 or 1 as z.
    Component(value, LoadField<std::uint32_t>(module + 4)) = EvaluateScalar(SubValue(module, 8), age, r);
    return value;
}

void qpParticleManager::ApplyModule(const EmitterRecord& record, const std::uint8_t* module, float random, float dt)
{
    const std::uint32_t type = TypeOf(module);
    if (type == kAttractor) {
        Vec3 centre = EvaluateVector(SubValue(module, 8), record.elapsed, random);
        if ((record.flags & kRecordRelative) == 0)
            centre = {centre.x + record.position.x, centre.y + record.position.y, centre.z + record.position.z};
        MultiplyComponents(centre, centre, record.scale);
        if ((record.flags & kRecordRotatedFrame) == 0)
            centre = VectorTimesMatrix3x3(centre, QuaternionToMatrix(record.rotation));
        const float strength = EvaluateScalar(SubValue(module, 12), record.elapsed, random);
        const float radius = EvaluateScalar(SubValue(module, 16), record.elapsed, random);
        const std::uint32_t mode = LoadField<std::uint32_t>(module + 4);
        const Vec3 scale{std::fabs(record.scale.x), std::fabs(record.scale.y), std::fabs(record.scale.z)};
        for (int position = 0; position < m_live; ++position) {
            if (m_particleRecords[m_ids[position]] != &record)
                continue;
            const Vec3 p = m_positions[position];
            const Vec3 d{centre.x - p.x, centre.y - p.y, centre.z - p.z};
            const float q = LengthSquared(d);
            if (q <= 0 || (radius != 0 && q > radius))
                continue;
            const float dist = std::sqrt(q);
            float s = dt * strength;
            if (mode == 1)
                s /= dist;
            else if (mode == 2)
                s /= q;
            // d is not normalised, so dividing by dist makes s a factor on d. The limit dist / dt
            // is the speed that covers the distance in one update. With strength 10, dt 0.1, dist
            // 2 and mode 1, s is 0.5, below the limit of 20, and the factor is 0.25.
            s = std::min(s, dist / dt) / dist;
            Vec3& v = m_velocities[position];
            v = {v.x + d.x * s * scale.x, v.y + d.y * s * scale.y, v.z + d.z * s * scale.z};
        }
        return;
    }
    const bool offset = type == kVelocityOffset || type == kVelocityOffsetAxis;
    if (!offset && type != kAcceleration && type != kAccelerationAxis)
        return;
    for (int position = 0; position < m_live; ++position) {
        const std::uint32_t id = m_ids[position];
        if (m_particleRecords[id] != &record)
            continue;
        const float initial = m_spawnRecords[id].initialLife;
        const float age = NormalisedAge(position);
        Vec3 change = ModuleValue(module, id, random, age);
        if (offset) {
            // Integrate has already taken dt off the life, so adding it back gives the previous
            // age: initial 2, life 1.5 and dt 0.5 give 0 before and 0.25 now. With an initial life
            // of 0 both ages are 0 and nothing is added.
            const float earlier = initial > 0 ? (initial - (m_lives[position] + dt)) / initial : 0.0f;
            const Vec3 before = ModuleValue(module, id, random, earlier);
            change = {change.x - before.x, change.y - before.y, change.z - before.z};
        } else {
            change = {change.x * dt, change.y * dt, change.z * dt};
        }
        Vec3& v = m_velocities[position];
        v = {v.x + change.x, v.y + change.y, v.z + change.z};
    }
}

void qpParticleManager::Integrate(float dt)
{
    Vec3 a = m_header.acceleration;
    if (m_header.gravityFlag != 0)
        a.y -= kParticleGravity;
    a = {a.x * dt, a.y * dt, a.z * dt};
    const float cap = m_header.stepLimitNumerator / m_header.stepLimitDivisor;
    const float k = m_header.drag * dt;
    // Slots beyond this limit are cut at each update, which keeps room for new spawns: capacity
    // 100 gives 90, so slots 0 to 90 survive. Order is kept and Spawn appends, so the newest go
    // first. Below a capacity of 10 nothing is cut.
    const int limit = m_capacity - m_capacity / 10;
    m_freed.clear();
    // Who lives, and where each survivor comes from, before any of them moves.
    const Lanes step{dt, dt, dt, dt};
    int w = 0;
    for (int r = 0; r < m_live; ++r) {
        // Four of limited life that all live on and stay within the limit, at once.
        if (r + 4 <= m_live && w + 3 <= limit) {
            Lanes lives;
            std::memcpy(&lives, &m_lives[r], sizeof lives);
            const Lanes left = lives - step;
            // One lane with a negative or expiring life sends the particle at r down the single
            // path; the next group of four is then tried from r + 1.
            if (_mm_movemask_ps(reinterpret_cast<__m128>((lives < Lanes{}) | (left <= Lanes{}))) == 0) {
                // Goes through a local copy because source and destination overlap when w trails r
                // by less than four, which memcpy does not allow.
                std::uint32_t ids[4];
                std::memcpy(ids, &m_ids[r], sizeof ids);
                std::memcpy(&m_ids[w], ids, sizeof ids);
                std::memcpy(&m_lives[w], &left, sizeof left);
                const IntLanes sources{r, r + 1, r + 2, r + 3};
                std::memcpy(&m_sources[w], &sources, sizeof sources);
                w += 4;
                r += 3;
                continue;
            }
        }
        const std::uint32_t id = m_ids[r];
        bool dies;
        // Such a particle has no countdown: it lives while its emitter is attached and emitting,
        // so detaching the emitter ends it at the next update.
        if (Unlimited(r)) {
            const EmitterRecord* record = m_particleRecords[id];
            const bool emitting = record != nullptr && record->emitter != nullptr && record->emitter->emitting;
            m_lives[w] = m_lives[r];
            dies = !emitting || w > limit;
        } else {
            m_lives[w] = m_lives[r] - dt;
            dies = m_lives[w] <= 0 || w > limit;
        }
        if (dies) {
            m_freed.push_back(id);
            continue;
        }
        m_ids[w] = id;
        m_sources[w] = r;
        ++w;
    }
    m_live = w;
    // Four survivors at a time, their velocities and positions taken as they lie in memory when
    // their sources follow each other (they do up to the first death, and past each death the
    // rest are moved down by the same distance), else gathered. A survivor's source is never
    // before its new position, so four are read before anything overwrites them.
    const FourMotion motion{a, dt, k, cap};
    Vec3 velocities[4], positions[4];
    int first = 0;
    for (; first + 4 <= m_live; first += 4) {
        const int* sources = m_sources.data() + first;
        // Sources strictly rise, so a distance of 3 from first to last proves that the four are
        // adjacent.
        if (sources[3] - sources[0] == 3) {
            motion.Move(&m_velocities[sources[0]], &m_positions[sources[0]], &m_velocities[first], &m_positions[first]);
            continue;
        }
        for (int i = 0; i < 4; ++i)
            velocities[i] = m_velocities[sources[i]], positions[i] = m_positions[sources[i]];
        motion.Move(velocities, positions, &m_velocities[first], &m_positions[first]);
    }
    if (first < m_live) {
        const int n = m_live - first;
        // The one to three left over are padded to four with copies of the last, so nothing beyond
        // the live particles is read; only n results are copied back.
        for (int i = 0; i < 4; ++i) {
            const int source = m_sources[first + std::min(i, n - 1)];
            velocities[i] = m_velocities[source], positions[i] = m_positions[source];
        }
        motion.Move(velocities, positions, velocities, positions);
        std::copy_n(velocities, n, &m_velocities[first]);
        std::copy_n(positions, n, &m_positions[first]);
    }
    // Pushed only now: while the pass runs, the top of the array can still hold ids of a full
    // pool that it has not read yet.
    for (const std::uint32_t id : m_freed)
        m_ids[m_capacity - ++m_freeCount] = id;
}

void qpParticleManager::CopyEmitterState(EmitterRecord& record)
{
    const qpEmitterState& emitter = *record.emitter;
    // Must precede the new position, as it needs the old one for the displacement. On a new record
    // both start at 0, so point begins at the emitter's position.
    record.point = record.point + (emitter.position - record.position);
    record.position = emitter.position;
    record.scale = emitter.scale;
    record.rotation = emitter.rotation;
    record.elapsed = emitter.elapsed;
    record.depthOffset = emitter.depthOffset;
    record.flags = RecordFlagsOf(emitter);
}

void qpParticleManager::UpdateRecords(float dt)
{
    for (EmitterRecord& record : m_records) {
        // A record whose emitter has gone still applies its modules, with the state last copied;
        // its elapsed time stands still.
        if (record.emitter != nullptr)
            CopyEmitterState(record);
        record.quadsThisFrame = 0;
        record.renderer = m_renderer;
        for (std::size_t m = 0; m < record.modules.size(); ++m)
            ApplyModule(record, record.modules[m], record.moduleRandoms[m], dt);
    }
}

void qpParticleManager::UpdateSubEffects(float dt)
{
    const int live = m_live;
    for (int position = 0; position < live; ++position) {
        const std::uint32_t id = m_ids[position];
        qpPoolEmitter* subEffect = m_subEffects[id].get();
        if (subEffect == nullptr)
            continue;
        const EmitterRecord* record = m_particleRecords[id];
        Vec3 at = m_positions[position];
        // Particles of a relative record are stored about their emitter, while the sub-effect
        // needs its place in the world.
        if (record != nullptr && (record->flags & kRecordRelative) != 0)
            at = at + record->position;
        const bool visible = record == nullptr || (record->flags & kRecordVisible) != 0;
        if (subEffect->IsVisible() != visible) {
            subEffect->SetVisible(visible);
            subEffect->PropagateVisibility();
        }
        subEffect->SetPosition(at);
        subEffect->Tick(dt);
    }
    for (const std::uint32_t id : m_freed) {
        if (!m_subEffects[id])
            continue;
        // The clone of a dead particle plays on in a free orphan slot, remembering the record it
        // is drawn with. If no slot is free it is destroyed below.
        const auto slot = std::find_if(m_orphans.begin(), m_orphans.end(), [](const Orphan& o) { return !o.emitter; });
        if (slot != m_orphans.end())
            *slot = {std::move(m_subEffects[id]), m_particleRecords[id]};
        m_subEffects[id].reset();
    }
    // Orphans get no new position, so they finish where the particle last put them.
    for (Orphan& orphan : m_orphans) {
        if (!orphan.emitter)
            continue;
        if (orphan.emitter->IsFinished())
            orphan = {};
        else
            orphan.emitter->Tick(dt);
    }
}

void qpParticleManager::Update(float dt)
{
    // The list must be emptied when Integrate is skipped, or UpdateSubEffects would handle the
    // previous update's deaths again.
    if (m_capacity > 0 && m_hasParticles)
        Integrate(dt);
    else
        m_freed.clear();
    UpdateRecords(dt);
    if (!m_subEffects.empty())
        UpdateSubEffects(dt);
    if (!m_ages.empty())
        for (int position = 0; position < m_live; ++position)
            m_ages[m_ids[position]] += dt;
    if (m_renderer != nullptr) {
        m_renderer->AcceptParticles(dt, *this);
    } else {
        // Without a renderer a record's quads are its live particles.
        for (int position = 0; position < m_live; ++position)
            if (EmitterRecord* record = m_particleRecords[m_ids[position]])
                ++record->quadsThisFrame;
    }
    // The iterator moves on before the record can be erased. Quads must have been counted by now,
    // since a detached record without any is dropped here.
    for (auto it = m_records.begin(); it != m_records.end();) {
        const EmitterRecord* record = &*it++;
        if (record->emitter == nullptr && record->quadsThisFrame == 0)
            FreeRecord(record);
    }
    // Written after the renderer has run, so that during AcceptParticles these still hold the
    // positions of the update before.
    if (!m_previousPositions.empty())
        for (int position = 0; position < m_live; ++position)
            m_previousPositions[m_ids[position]] = m_positions[position];
    if (m_hasParticles && m_live == 0)
        m_hasParticles = false;
}

int qpParticleManager::LiveCountOf(const EmitterRecord* record) const
{
    int count = 0;
    for (int position = 0; position < m_live; ++position)
        count += m_particleRecords[m_ids[position]] == record;
    return count;
}

int qpParticleManager::LimitedLifeCountOf(const EmitterRecord* record) const
{
    int count = 0;
    for (int position = 0; position < m_live; ++position)
        count += m_particleRecords[m_ids[position]] == record && !Unlimited(position);
    return count;
}

// Runs from 0 at birth towards 1 at the end of life: initial 4 and remaining 1 give 0.75.
float qpParticleManager::NormalisedAge(int position) const
{
    const float initial = m_spawnRecords[m_ids[position]].initialLife;
    if (initial <= 0)
        return 0;
    return (initial - m_lives[position]) / initial;
}

// The renderer is the one UpdateRecords last stored, so a new record draws no particles of its own
// before its first update.
void qpParticleManager::Draw(const EmitterRecord* record)
{
    if (record->renderer != nullptr)
        record->renderer->DrawRecord(const_cast<EmitterRecord&>(*record));
    if (m_subEffects.empty())
        return;
    for (int position = 0; position < m_live; ++position) {
        const std::uint32_t id = m_ids[position];
        if (m_particleRecords[id] == record && m_subEffects[id])
            m_subEffects[id]->Draw();
    }
    for (Orphan& orphan : m_orphans)
        if (orphan.emitter && orphan.owner == record)
            orphan.emitter->Draw();
}

// Applies a change of visibility at once instead of at the next update, touching only that bit of
// the flags. Clones that already agree are passed over, and so is their own subtree.
void qpParticleManager::PropagateVisibility(EmitterRecord* record)
{
    const qpEmitterState* emitter = record->emitter;
    if (emitter == nullptr)
        return;
    record->flags = emitter->visible ? record->flags | kRecordVisible : record->flags & ~kRecordVisible;
    if (m_subEffects.empty() || m_header.subEffectFlag == 0 || emitter->subEffectTemplate == nullptr)
        return;
    for (int position = 0; position < m_live; ++position) {
        const std::uint32_t id = m_ids[position];
        qpPoolEmitter* subEffect = m_subEffects[id].get();
        if (m_particleRecords[id] == record && subEffect != nullptr && subEffect->IsVisible() != emitter->visible) {
            subEffect->SetVisible(emitter->visible);
            subEffect->PropagateVisibility();
        }
    }
}

int qpParticleManager::OrphanCount() const
{
    return static_cast<int>(
        std::count_if(m_orphans.begin(), m_orphans.end(), [](const Orphan& o) { return !!o.emitter; }));
}

}  // namespace Ostrel
