#pragma once
// The particle library's root: it registers and loads particle banks, keeps the table of named
// effects of all banks (a name of two banks is the first bank's), makes effects by name, and
// owns the pools (one per particle definition in use), the renderers (one per renderer
// definition in use) and the baked curve tables. Emitters it makes belong to the caller, who
// deletes them before the system.
//
// Indices inside a bank are made global by adding the counts of the banks registered before it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Gx/Texture/Texture.h"
#include "Ostrel/core/Reference.h"
#include "ParticleSystem/BezierTexture/qpBezierTextureCache.h"
#include "ParticleSystem/EffectFile/ParticleEffectFile.h"
#include "ParticleSystem/Emitter/qpParticleEmitterBase.h"
#include "ParticleSystem/Manager/qpParticleManager.h"
#include "ParticleSystem/Renderer/qpParticleRendererBase.h"
#include "Win/DataFile/DataFile.h"

namespace Ostrel {

class qpParticleSystem {
public:
    qpParticleSystem();
    ~qpParticleSystem();
    qpParticleSystem(const qpParticleSystem&) = delete;
    qpParticleSystem& operator=(const qpParticleSystem&) = delete;

    // Registers a bank by data-file name, once per name; before LoadEffectFiles.
    void AddEffectFile(const char* name);
    // Opens and checks every bank (failing as the data-file layer or the bank's checks fail),
    // builds the tables and returns the number of particle definitions of all banks.
    int LoadEffectFiles();
    // The root emitter of a new instance of the named effect, or null when no bank has it.
    std::unique_ptr<qpParticleEmitterBase> CreateEffect(const char* name);
    // One frame: frees the pools marked in the last one, updates every pool, and marks the pools
    // left without emitter and particle.
    void Update(float dt);
    // Everything goes; the system is shut until banks are loaded again.
    void ReleaseAll();

    // The pool of a bank's particle definition, made on first use (null for index -1).
    qpParticleManager* GetOrCreatePool(int bank, int particleIndex);
    // Creates the emitters the emitter refers to (a combo's children, a beam's renderer and child
    // effects, the sub-effect template), recursively.
    void BuildChildren(qpParticleEmitterBase& emitter, int bank);

    bool IsShut() const { return m_shut; }
    int EffectCount() const { return static_cast<int>(m_effects.size()); }
    int BankCount() const { return static_cast<int>(m_banks.size()); }
    // Pools alive, those marked to be freed included.
    int PoolCount() const;
    // The pool of a global particle definition now, or null.
    qpParticleManager* PoolOf(int definition) const;
    // The renderer of a global renderer definition, or null before its first use.
    qpParticleRendererBase* RendererOf(int renderer) const;
    const qpBezierTextureCache& BezierCache() const { return m_bezierCache; }

private:
    struct Bank {
        std::string name;
        std::uint32_t hash;
        DataFile handle;
        ParticleEffectFile file;
        int particleBase = 0;
        int rendererBase = 0;
    };
    struct Effect {
        std::uint32_t hash;
        std::string name;
        int bank;
        int index;
    };
    struct RendererSlot {
        int definition = -1;
        const std::uint8_t* block = nullptr;
    };
    struct RendererRecord {
        qpParticleRendererBase* renderer = nullptr;
        bool texturesLoaded = false;
        Reference<Texture> first;
        Reference<Texture> second;
        char firstName[64] = {};
        char secondName[64] = {};
        const qpBezierTexture* bezier = nullptr;
        std::uint32_t quadCapacity = 0;
        RendererSlot slots[8];
    };
    enum SlotState : std::uint8_t { kSlotFree = 0, kSlotInUse = 1, kSlotToFree = 2 };

    void BuildTables();
    void LoadTextures(RendererRecord& record, const std::uint8_t* payload);
    void BakeBezierTextures();
    qpParticleRendererBase* RendererFor(int bank, int renderer);
    void FreeMarkedPools();
    // A new instance of the bank's effect, stopped, its own children built.
    std::unique_ptr<qpParticleEmitterBase> CreateStoppedEffect(int bank, int effect);

    std::vector<Bank> m_banks;
    std::vector<Effect> m_effects;
    int m_poolSerial = 0;
    int m_particleCount = 0;
    bool m_shut = true;
    bool m_tablesBuilt = false;
    std::vector<std::unique_ptr<qpParticleManager>> m_slots;
    std::vector<std::uint8_t> m_slotStates;
    std::vector<qpParticleManager*> m_poolByDefinition;
    std::vector<RendererRecord> m_rendererRecords;
    qpBezierTextureCache m_bezierCache;
    std::vector<std::unique_ptr<qpParticleRendererBase>> m_renderers;
};

}  // namespace Ostrel
