#pragma once
// Kind 4: textured ribbons (beams) of its own from a start to an end point, shaped by an ordered
// list of modules in up to three timed phases (opening, main, closing) blended into each other,
// optionally jagged like lightning, and optionally carrying child effects at the first beam's
// ends. It spawns no particles; its texture settings come from a quad renderer.

#include <cstdint>
#include <memory>
#include <vector>

#include "ParticleSystem/BeamEmitter/BeamRecord.h"
#include "ParticleSystem/BeamEmitter/BeamRibbon.h"
#include "ParticleSystem/Emitter/qpParticleEmitterBase.h"
#include "ParticleSystem/Module/qpParticleEmitterModule.h"

namespace Ostrel {

class qpParticleRendererBase;

class qpParticleEmitterBeam : public qpParticleEmitterBase {
public:
    enum State : std::uint32_t { kRunning = 1, kClosing = 3, kIdle = 4 };

    // Beams have no pool; the factory's pool is not used.
    explicit qpParticleEmitterBeam(qpParticleManager* pool = nullptr);
    ~qpParticleEmitterBeam() override;

    std::uint32_t DefinitionSize() const override;
    void WriteDefinition(std::uint8_t* definition) const override;
    void InitFromDefinition(const std::uint8_t* definition) override;

    void Tick(float dt) override;
    int LiveParticleCount() const override;
    bool IsEndless() const override { return true; }
    void PropagateVisibility() override {}
    // The ribbons, then the child effects.
    void Draw() override;
    std::unique_ptr<qpPoolEmitter> CloneTree() const override;

    // The renderer whose texture settings the ribbons use; a quad renderer, or null.
    void SetRenderer(qpParticleRendererBase* renderer);
    qpParticleRendererBase* Renderer() const { return m_renderer; }

    // The modules, as sub-items of an editor.
    int SubItemCount() const { return static_cast<int>(m_modules.size()); }
    bool RemoveSubItem(int index);
    bool MoveSubItem(int index, int delta);
    const std::uint8_t* Module(int index) const { return m_modules[index].Bytes(); }
    // The child emitter of an effect-reference module, which the beam then owns.
    void SetModuleChild(int index, std::unique_ptr<qpParticleEmitterBase> child);
    qpParticleEmitterBase* ModuleChild(int index) const { return m_modules[index].EffectReferenceEmitter(); }

    State EmitterState() const { return m_state; }
    float BeamTime() const { return m_beamTime; }
    int BeamCount() const { return static_cast<int>(m_beams.size()); }
    const BeamRecord& Beam(int index) const { return m_beams[index]; }
    const BeamRibbon& Ribbon() const { return m_ribbon; }

protected:
    void KindUpdate(float& elapsed, float dt) override;
    std::unique_ptr<qpParticleEmitterBase> NewOfKind(qpParticleManager* pool) const override;

private:
    struct PhaseResult;

    // Whether the update goes on past starting or stopping.
    bool StartOrStop();
    void UpdateBeam(std::uint32_t index, const Vec3& origin, const BeamTexturing& texturing, float dt);
    // Walks the modules for one phase, starting from the phase before's result.
    void EvaluatePhase(std::uint32_t index, std::uint32_t phase, const PhaseResult& previous, PhaseResult& result);
    void UpdateChildren(float dt);
    // Stopped and idle: children stay stopped where the emitter is.
    void HoldChildren();
    // Beam 0's orientation and roll, as the effect reference's align mode asks.
    Quaternion ChildTurn(const std::uint8_t* module) const;
    void PlaceChild(qpParticleEmitterBase& child, const std::uint8_t* module, const Vec3& position,
                    const Quaternion& rotation, const Vec3& scale);
    void CopyVisibility(qpParticleEmitterBase& child) const;
    BeamTexturing Texturing() const;
    void DrawRibbon();

    std::vector<PropertyValue> m_modules;
    std::vector<BeamRecord> m_beams;
    BeamRibbon m_ribbon;
    State m_state = kIdle;
    std::uint32_t m_points = 2;
    std::uint32_t m_beamCount = 1;
    std::int32_t m_rendererIndex = -1;
    std::uint32_t m_reserved = 0;
    float m_frameTime = 0;
    float m_beamTime = 0;
    float m_childDepthOffset = 0;
    qpParticleRendererBase* m_renderer = nullptr;
    // The quad renderer's settings; its texture is read at every use.
    BeamTexturing m_texturing;
    bool m_wasActive = false;
};

}  // namespace Ostrel
