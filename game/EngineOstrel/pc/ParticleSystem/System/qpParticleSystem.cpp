/*
 * Registered banks are opened and merged into global tables, and named effects are then built from
 * those tables on demand. AddEffectFile comes before LoadEffectFiles, whose BuildTables numbers
 * the definitions across banks, loads textures and bakes curve textures. CreateEffect looks up a
 * name, obtains the pool of the effect's particle definition, and lets BuildChildren and
 * CreateStoppedEffect call each other until the emitter tree is complete. Pools and renderers are
 * made on first request and found again through the tables. Update drives the pools and retires
 * idle ones in two steps a frame apart, and ReleaseAll empties the tables in dependency order.
 */
#include "ParticleSystem/System/qpParticleSystem.h"

#include <algorithm>
#include <cstring>

#include "ParticleSystem/BeamEmitter/qpParticleEmitterBeam.h"
#include "ParticleSystem/ComboEmitter/qpParticleEmitterCombo.h"
#include "ParticleSystem/EffectFile/EmitterDefinition.h"
#include "ParticleSystem/EffectFile/ParticleBankLayout.h"
#include "ParticleSystem/Factory/qpEmitterFactory.h"
#include "ParticleSystem/Module/PropertyValueLayout.h"
#include "ParticleSystem/Module/qpParticleEmitterModule.h"
#include "ParticleSystem/QuadRenderer/BakePropertyBlock.h"
#include "ParticleSystem/QuadRenderer/qpParticleRendererQuad.h"
#include "ParticleSystem/System/TextureFromPath.h"
#include "Win/Hash/Hash.h"
#include "Win/Os/Exception.h"

namespace Ostrel {

qpParticleSystem::qpParticleSystem() = default;

// Left to plain member destruction, the renderers would go before the pools attached to them,
// because m_renderers is declared last. ReleaseAll imposes the opposite order.
qpParticleSystem::~qpParticleSystem()
{
    ReleaseAll();
}

void qpParticleSystem::AddEffectFile(const char* name)
{
    // Two names count as the same bank when their hashes match. The hash covers the whole name,
    // while the stored name is cut to 63 characters.
    const std::uint32_t hash = HashString(name);
    if (std::any_of(m_banks.begin(), m_banks.end(), [&](const Bank& bank) { return bank.hash == hash; }))
        return;
    Bank& bank = m_banks.emplace_back();
    bank.name = std::string(name).substr(0, 63);
    bank.hash = hash;
}

int qpParticleSystem::LoadEffectFiles()
{
    for (Bank& bank : m_banks) {
        // A handle that is already open is kept, so a repeated call only parses its data again.
        if (!bank.handle.IsValid())
            bank.handle = DataFile::Open(bank.name);
        bank.file = ParticleEffectFile::Open(bank.handle.Data(), bank.handle.Size(), bank.name.c_str());
    }
    BuildTables();
    return m_particleCount;
}

// Setting texturesLoaded also marks the record as belonging to a quad renderer, since both callers
// check the type first. The slots are emptied here, so this has to run before the first slot is
// bound; callers ensure that by calling it only while the flag is unset.
void qpParticleSystem::LoadTextures(RendererRecord& record, const std::uint8_t* payload)
{
    for (RendererSlot& slot : record.slots)
        slot = {};
    record.first =
        TextureFromPath(reinterpret_cast<const char*>(payload + ParticleBank::kFirstTexturePath), record.firstName);
    record.second =
        TextureFromPath(reinterpret_cast<const char*>(payload + ParticleBank::kSecondTexturePath), record.secondName);
    record.texturesLoaded = true;
}

// Works in two passes, because the tables need their full size before records can be filled by
// global index. The effect list comes last and follows bank order, which is what makes the first
// bank win when two banks share an effect name.
void qpParticleSystem::BuildTables()
{
    int rendererCount = 0;
    m_particleCount = 0;
    for (Bank& bank : m_banks) {
        // The base is the running total before this bank is added. With banks of 3 and 5 particle
        // definitions the bases are 0 and 3 and the total is 8, so definition 2 of the second bank
        // is global definition 5.
        bank.particleBase = m_particleCount;
        bank.rendererBase = rendererCount;
        m_particleCount += bank.file.ParticleDefinitionCount();
        rendererCount += bank.file.RendererDefinitionCount();
    }
    m_slots.clear();
    m_slotStates.clear();
    m_poolByDefinition.assign(m_particleCount, nullptr);
    m_rendererRecords = std::vector<RendererRecord>(rendererCount);

    for (const Bank& bank : m_banks) {
        const ParticleEffectFile& file = bank.file;
        for (int i = 0; i < file.ParticleDefinitionCount(); ++i) {
            // A negative renderer index means the particle definition is not drawn, so it needs
            // neither capacity nor a slot.
            const int r = file.ParticleRendererIndex(i);
            if (r < 0)
                continue;
            RendererRecord& record = m_rendererRecords[bank.rendererBase + r];
            // Particle definitions may share a renderer, so its quad buffer is sized for the sum:
            // capacities of 100 and 50 give 150 quads.
            record.quadCapacity += ReadParticleHeader(file.ParticleHeader(i)).capacity;
            const RendererSlot slot{bank.particleBase + i, file.PropertyBlock(i)};
            // The first definition that reaches a quad renderer loads its textures and takes slot
            // 0; later ones take the next empty slot. Once the eight slots are taken, further
            // definitions still add capacity but are not bound.
            if (!record.texturesLoaded) {
                const std::uint8_t* payload = file.RendererPayload(r);
                if (LoadField<std::uint32_t>(payload) != ParticleBank::kQuadRendererType)
                    continue;
                LoadTextures(record, payload);
                record.slots[0] = slot;
            } else {
                const auto free = std::find_if(std::begin(record.slots), std::end(record.slots),
                                               [](const RendererSlot& s) { return s.block == nullptr; });
                if (free != std::end(record.slots))
                    *free = slot;
            }
        }
        // A beam names its renderer in its own emitter definition, so that renderer may not be
        // reached through a particle definition. Its textures are loaded here in that case and its
        // slots stay empty, which makes BakeBezierTextures pass over it.
        for (int e = 0; e < file.EffectCount(); ++e) {
            const std::uint8_t* definition = file.EffectEmitterDefinition(e);
            if (ParticleBank::EmitterKindOf(definition) != ParticleBank::kBeam)
                continue;
            const int b = LoadField<std::int32_t>(definition + ParticleBank::kBeamRenderer);
            if (b < 0)
                continue;
            RendererRecord& record = m_rendererRecords[bank.rendererBase + b];
            const std::uint8_t* payload = file.RendererPayload(b);
            if (!record.texturesLoaded && LoadField<std::uint32_t>(payload) == ParticleBank::kQuadRendererType)
                LoadTextures(record, payload);
        }
    }
    BakeBezierTextures();
    m_shut = false;
    m_tablesBuilt = true;

    m_effects.clear();
    for (std::size_t b = 0; b < m_banks.size(); ++b)
        for (int e = 0; e < m_banks[b].file.EffectCount(); ++e) {
            const char* name = m_banks[b].file.EffectName(e);
            m_effects.push_back({HashString(name), name, static_cast<int>(b), e});
        }
}

// Stacks the baked curves of a record's bound definitions into one texture, one band per slot in
// slot order. The position of a band therefore matches the position of its definition in the keys
// that RendererFor hands to the renderer.
void qpParticleSystem::BakeBezierTextures()
{
    std::vector<float> rows;
    std::vector<std::int16_t> samples;
    for (RendererRecord& record : m_rendererRecords) {
        if (!record.texturesLoaded)
            continue;
        // Slots are filled from the front without gaps, so the index of the first empty one is the
        // number bound.
        const auto bound = std::find_if(std::begin(record.slots), std::end(record.slots),
                                        [](const RendererSlot& s) { return s.block == nullptr; }) -
                           std::begin(record.slots);
        if (bound == 0)
            continue;
        // With three slots bound, the buffer holds three bands and the last block is baked from
        // offset 2 * kBakedBand. The texture height grows in step, to 3 * kBakedRows.
        rows.assign(static_cast<std::size_t>(bound) * kBakedBand, 0.0f);
        for (int k = 0; k < bound; ++k)
            BakePropertyBlock(record.slots[k].block, rows.data() + k * kBakedBand);
        samples.resize(rows.size());
        std::transform(rows.begin(), rows.end(), samples.begin(), ToFixedSample);
        record.bezier = m_bezierCache.Get(samples.data(), samples.size() * sizeof(std::int16_t), kBakedSamples,
                                          static_cast<std::uint32_t>(bound * kBakedRows));
    }
}

// Takes a renderer index local to the bank and creates the renderer once; later calls return the
// pointer cached in the record. m_renderers owns the object, so the cached pointer is valid only
// until that vector is cleared.
qpParticleRendererBase* qpParticleSystem::RendererFor(int bankIndex, int renderer)
{
    const Bank& bank = m_banks[bankIndex];
    RendererRecord& record = m_rendererRecords[bank.rendererBase + renderer];
    if (record.renderer != nullptr)
        return record.renderer;
    const std::uint8_t* payload = bank.file.RendererPayload(renderer);
    const std::uint32_t type = LoadField<std::uint32_t>(payload);
    // Records of other types are tolerated while the tables are built, and the error is raised
    // only when something in use asks for such a renderer.
    if (type != ParticleBank::kQuadRendererType)
        ThrowFormat("Particle bank \"%s\": renderer %d has type %u, which no renderer draws", bank.name.c_str(),
                    renderer, type);
    auto quad = std::make_unique<qpParticleRendererQuad>(record.quadCapacity);
    quad->InitFromDefinition(payload);
    quad->SetRecordIndex(bank.rendererBase + renderer);
    // The keys are global particle definition numbers, the same ones GetOrCreatePool gives to its
    // pools. An unbound slot passes -1.
    int keys[qpParticleRendererQuad::kMaxBoundSlots];
    for (int k = 0; k < qpParticleRendererQuad::kMaxBoundSlots; ++k)
        keys[k] = record.slots[k].definition;
    quad->SetTextures(record.first, record.second, record.bezier, keys);
    record.renderer = quad.get();
    m_renderers.push_back(std::move(quad));
    return record.renderer;
}

// There is at most one current pool per particle definition, found through m_poolByDefinition. A
// pool marked by Update has already left that table, so asking for its definition again yields a
// new pool in another slot.
qpParticleManager* qpParticleSystem::GetOrCreatePool(int bankIndex, int particleIndex)
{
    if (particleIndex < 0)
        return nullptr;
    const Bank& bank = m_banks[bankIndex];
    const int definition = bank.particleBase + particleIndex;
    if (m_poolByDefinition[definition] != nullptr)
        return m_poolByDefinition[definition];
    const int renderer = bank.file.ParticleRendererIndex(particleIndex);
    // The renderer is obtained before a slot is claimed, so an exception from RendererFor leaves
    // the slot tables unchanged.
    qpParticleRendererBase* drawer = renderer >= 0 ? RendererFor(bankIndex, renderer) : nullptr;

    // Freed slots are reused before the vectors grow. When none is free, the computed index equals
    // the old size, which is where the new entry lands. Both vectors must grow together because
    // they share indices.
    const auto free = std::find(m_slotStates.begin(), m_slotStates.end(), kSlotFree);
    const std::size_t slot = static_cast<std::size_t>(free - m_slotStates.begin());
    if (free == m_slotStates.end()) {
        m_slots.emplace_back();
        m_slotStates.push_back(kSlotFree);
    }
    // The slot holds the pool through a pointer, so the raw pointers given to emitters and tables
    // stay valid when m_slots reallocates.
    m_slots[slot] = std::make_unique<qpParticleManager>();
    m_slotStates[slot] = kSlotInUse;
    qpParticleManager& pool = *m_slots[slot];
    pool.Setup(ReadParticleHeader(bank.file.ParticleHeader(particleIndex)), bank.file.PropertyBlock(particleIndex));
    // Serials keep counting up when a slot is reused, so they tell successive pools in one slot
    // apart.
    pool.SetSerial(m_poolSerial++);
    pool.SetDefinitionIndex(definition);
    m_poolByDefinition[definition] = &pool;
    if (drawer != nullptr)
        pool.AttachRenderer(drawer);
    return &pool;
}

// Used for effects that hang below another emitter. The child is deactivated before its own
// children are built, whereas the root made by CreateEffect is not deactivated here.
std::unique_ptr<qpParticleEmitterBase> qpParticleSystem::CreateStoppedEffect(int bankIndex, int effect)
{
    const ParticleEffectFile& file = m_banks[bankIndex].file;
    qpParticleManager* pool = GetOrCreatePool(bankIndex, file.EffectParticleIndex(effect));
    std::unique_ptr<qpParticleEmitterBase> child =
        CreateEmitterFromDefinition(file.EffectEmitterDefinition(effect), pool);
    child->Activate(false);
    BuildChildren(*child, bankIndex);
    return child;
}

void qpParticleSystem::BuildChildren(qpParticleEmitterBase& emitter, int bankIndex)
{
    // The combo holds its children as effect indices local to the bank, which is why the bank
    // index is passed down the recursion. Negative indices stand for no child.
    if (auto* combo = dynamic_cast<qpParticleEmitterCombo*>(&emitter))
        for (const qpParticleEmitterCombo::DeferredChild& child : combo->DeferredChildren())
            if (child.effect >= 0)
                combo->AddChild(CreateStoppedEffect(bankIndex, child.effect), child.delay, child.depthOffset);
    if (auto* beam = dynamic_cast<qpParticleEmitterBeam*>(&emitter)) {
        const std::int32_t renderer = LoadField<std::int32_t>(beam->Definition() + ParticleBank::kBeamRenderer);
        if (renderer >= 0)
            beam->SetRenderer(RendererFor(bankIndex, renderer));
        // Only enabled effect-reference modules produce a child, and it is stored under the
        // module's own index m rather than a running count.
        for (int m = 0; m < beam->SubItemCount(); ++m) {
            const std::uint8_t* module = beam->Module(m);
            if (TypeOf(module) != kEffectReference || LoadField<std::uint32_t>(module + kEffectReferenceEnabled) == 0)
                continue;
            const std::int32_t effect = LoadField<std::int32_t>(module + kEffectReferenceIndex);
            if (effect >= 0)
                beam->SetModuleChild(m, CreateStoppedEffect(bankIndex, effect));
        }
    }
    // This applies to any kind of emitter, combos and beams included, and supplies the template
    // for its sub-effects.
    const int effect = emitter.SubEffectIndex();
    if (effect >= 0)
        emitter.SetSubEffect(CreateStoppedEffect(bankIndex, effect));
}

// The lookup compares hashes only. An effect without a particle definition, such as one with index
// -1, gets a null pool but is still created.
std::unique_ptr<qpParticleEmitterBase> qpParticleSystem::CreateEffect(const char* name)
{
    const std::uint32_t hash = HashString(name);
    const auto entry =
        std::find_if(m_effects.begin(), m_effects.end(), [&](const Effect& e) { return e.hash == hash; });
    if (entry == m_effects.end())
        return nullptr;
    const ParticleEffectFile& file = m_banks[entry->bank].file;
    qpParticleManager* pool = GetOrCreatePool(entry->bank, file.EffectParticleIndex(entry->index));
    std::unique_ptr<qpParticleEmitterBase> root =
        CreateEmitterFromDefinition(file.EffectEmitterDefinition(entry->index), pool);
    root->SetName(entry->name.c_str());
    BuildChildren(*root, entry->bank);
    return root;
}

// Only trailing free slots are removed, since erasing one in the middle would shift the indices of
// later slots. States {in use, to free, free, to free} become {in use, free, free, free} and
// shrink to a single entry; a gap in the middle waits for GetOrCreatePool.
void qpParticleSystem::FreeMarkedPools()
{
    for (std::size_t slot = 0; slot < m_slots.size(); ++slot) {
        if (m_slotStates[slot] != kSlotToFree)
            continue;
        m_slots[slot].reset();
        m_slotStates[slot] = kSlotFree;
    }
    while (!m_slotStates.empty() && m_slotStates.back() == kSlotFree) {
        m_slotStates.pop_back();
        m_slots.pop_back();
    }
}

void qpParticleSystem::Update(float dt)
{
    if (!m_tablesBuilt)
        return;
    // Pools marked in the previous call are destroyed before anything is updated. The renderers
    // are then cleared ahead of the pool updates, so that they start the frame empty.
    FreeMarkedPools();
    for (const auto& renderer : m_renderers)
        renderer->ClearFrame();
    for (std::size_t slot = 0; slot < m_slots.size(); ++slot)
        if (m_slotStates[slot] == kSlotInUse)
            m_slots[slot]->Update(dt);
    if (m_shut)
        return;
    // Walks the definition table rather than the slots, so a pool that is already marked is not
    // considered twice. A pool is retired only with no emitters, no live particles and no orphans.
    for (qpParticleManager*& pool : m_poolByDefinition) {
        // A pool whose particles' orphaned sub-effects still play is kept for them.
        if (pool == nullptr || pool->EmitterCount() != 0 || pool->LiveCount() != 0 || pool->OrphanCount() != 0)
            continue;
        // The definition table does not record the slot number, so the slot is found by comparing
        // pointers.
        for (std::size_t slot = 0; slot < m_slots.size(); ++slot)
            if (m_slots[slot].get() == pool)
                m_slotStates[slot] = kSlotToFree;
        // The pool object survives until the next Update, but it is cut off from its renderer now,
        // and clearing the entry keeps it from being handed out again.
        pool->DetachRenderer();
        pool = nullptr;
    }
}

// Records drop their pointers into the curve cache before the cache is cleared. Pools are
// destroyed before the renderers they are attached to, and the banks go last because the record
// slots point at property blocks obtained from them. Registrations vanish too, so AddEffectFile is
// needed again before the next load.
void qpParticleSystem::ReleaseAll()
{
    m_effects.clear();
    for (RendererRecord& record : m_rendererRecords)
        record.bezier = nullptr;
    m_bezierCache.Clear();
    // Pools release first, all of them, as sub-effects of one pool may live in another.
    for (const auto& pool : m_slots)
        if (pool)
            pool->Release();
    m_slots.clear();
    m_slotStates.clear();
    m_poolByDefinition.clear();
    m_renderers.clear();
    m_rendererRecords.clear();
    m_banks.clear();
    m_particleCount = 0;
    m_shut = true;
    m_tablesBuilt = false;
}

// Slots in the middle that were freed but not yet reused hold null and are left out of the count.
int qpParticleSystem::PoolCount() const
{
    return static_cast<int>(std::count_if(m_slots.begin(), m_slots.end(), [](const auto& pool) { return !!pool; }));
}

// Any integer is accepted. A pool marked for freeing is no longer found here, although PoolCount
// still includes it.
qpParticleManager* qpParticleSystem::PoolOf(int definition) const
{
    return definition >= 0 && definition < static_cast<int>(m_poolByDefinition.size()) ? m_poolByDefinition[definition]
                                                                                       : nullptr;
}

qpParticleRendererBase* qpParticleSystem::RendererOf(int renderer) const
{
    return renderer >= 0 && renderer < static_cast<int>(m_rendererRecords.size()) ? m_rendererRecords[renderer].renderer
                                                                                  : nullptr;
}

}  // namespace Ostrel
