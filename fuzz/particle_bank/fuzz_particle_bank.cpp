// The particle-bank reader and what runs on an accepted bank: any input is refused with an
// exception or, once accepted, every record, name, texture path, property record and value can be
// read and evaluated, every property block baked, and every effect built (children, sub-effects,
// renderers) and played for a few frames on the recording backend without leaving the input.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Gx/Context/ThreadContext.h"
#include "Gx/DisplayList/DisplayList.h"
#include "ParticleSystem/BeamEmitter/qpParticleEmitterBeam.h"
#include "ParticleSystem/BezierTexture/qpBezierTexture.h"
#include "ParticleSystem/ComboEmitter/qpParticleEmitterCombo.h"
#include "ParticleSystem/EffectFile/EmitterDefinition.h"
#include "ParticleSystem/EffectFile/ParticleEffectFile.h"
#include "ParticleSystem/Factory/qpEmitterFactory.h"
#include "ParticleSystem/Module/PropertyValueEvaluate.h"
#include "ParticleSystem/Module/PropertyValueLayout.h"
#include "ParticleSystem/Module/qpParticleEmitterModule.h"
#include "ParticleSystem/QuadRenderer/BakePropertyBlock.h"
#include "ParticleSystem/QuadRenderer/qpParticleRendererQuad.h"
#include "Win/Os/Exception.h"
#include "d3d11/recording.h"

using namespace Ostrel;

namespace {

// Volatile, so the reads whose results are stored here are really carried out.
volatile float g_sink;

// Twenty frames of a sixtieth of a second play a third of a second of each effect.
constexpr int kFrames = 20;
constexpr float kFrame = 1.0f / 60;

// Evaluates one property value in every form, whatever its type, then goes down into its
// sub-values by the layout of that type. The recursion ends at types whose layout lists no
// sub-values.
void Touch(const std::uint8_t* value)
{
    for (float time : {0.0f, 0.45f, 1.7f}) {
        // The interval ends at the sampled time and starts 0.1 earlier, so the first pass also
        // covers a start below zero, from -0.1 to 0.
        g_sink = EvaluateScalar(value, time, 0.5f) + EvaluateVector(value, time, 0.5f).y +
                 EvaluateColour(value, time, 0.5f)[0] + EvaluateScalarInterval(value, time - 0.1f, time, 0.5f);
    }
    // The size is worked out from the copy's own bytes, so a copy that came out too short shows up
    // as a read past its end.
    const PropertyValue copy = PropertyValue::CopyOf(value);
    g_sink = float(PropertyValueTotalSize(copy.Bytes(), copy.Type()));
    const PropertyLayout& layout = LayoutOf(TypeOf(value));
    for (int i = 0; i < layout.subValueCount; ++i)
        Touch(SubValue(value, layout.subValues[i].field));
}

// Reads the accepted bank's tables directly, before Player builds anything from them.
void Read(const ParticleEffectFile& bank)
{
    for (int i = 0; i < bank.ParticleDefinitionCount(); ++i) {
        // strlen has to meet a terminator inside the input, and the last byte of the fixed-size
        // property block shows that the whole block lies within it.
        g_sink =
            float(std::strlen(bank.ParticleDefinitionName(i)) + ReadParticleHeader(bank.ParticleHeader(i)).capacity +
                  bank.PropertyBlock(i)[ParticleBank::kPropertyBlockSize - 1]);
    }
    for (int i = 0; i < bank.RendererDefinitionCount(); ++i) {
        const std::uint8_t* payload = bank.RendererPayload(i);
        g_sink = float(std::strlen(bank.RendererName(i)) +
                       std::strlen(reinterpret_cast<const char*>(payload + ParticleBank::kFirstTexturePath)) +
                       std::strlen(reinterpret_cast<const char*>(payload + ParticleBank::kSecondTexturePath)) +
                       payload[ParticleBank::kQuadPayloadSize - 1]);
    }
    for (int i = 0; i < bank.EffectCount(); ++i) {
        g_sink = float(std::strlen(bank.EffectName(i)));
        const std::uint8_t* definition = bank.EffectEmitterDefinition(i);
        for (const std::uint8_t* record : ParticleBank::PropertyRecords(definition))
            Touch(record);
        // Every listed child must be an existing effect. Player::Create follows child indices
        // after ruling out only negative ones, so it depends on the reader having checked the
        // upper bound.
        for (int child : ParticleBank::ChildEffects(definition))
            if (child < 0 || child >= bank.EffectCount())
                __builtin_trap();
    }
}

// The recording backend and a drawing context for the whole run.
Gx::ThreadContext& Context()
{
    // The backend is installed when this static is first initialised, which has to come before the
    // context below is made. Both last for the process; only the log is cleared on each call, so
    // it does not grow from input to input.
    static const std::shared_ptr<platform::d3d11::Recorder> recorder = [] {
        auto made = std::make_shared<platform::d3d11::Recorder>();
        platform::d3d11::InstallBackend(made);
        return made;
    }();
    static const std::shared_ptr<Gx::ThreadContext> context = Gx::ThreadContext::MakeRef();
    recorder->ClearLog();
    return *context;
}

// The bank's pools, renderers and baked curves, made as the particle system makes them but from
// the bank's bytes alone (no data files, no textures).
class Player {
public:
    // Builds one quad renderer for each renderer definition and bakes the curves of the particle
    // definitions bound to it. Pools are left empty here and made by Pool when an effect first
    // needs them.
    explicit Player(const ParticleEffectFile& bank)
        : m_bank(bank),
          m_renderers(bank.RendererDefinitionCount()),
          m_pools(bank.ParticleDefinitionCount())
    {
        std::vector<std::uint32_t> capacities(m_renderers.size());
        std::vector<std::vector<int>> bound(m_renderers.size());
        for (int i = 0; i < bank.ParticleDefinitionCount(); ++i)
            if (const int r = bank.ParticleRendererIndex(i); r >= 0) {
                // A renderer is sized for all the definitions that share it: two with capacities
                // 100 and 50 need one of 150. Definitions with a negative renderer index count
                // towards none.
                capacities[r] += ReadParticleHeader(bank.ParticleHeader(i)).capacity;
                bound[r].push_back(i);
            }
        for (std::size_t r = 0; r < m_renderers.size(); ++r) {
            auto quad = std::make_unique<qpParticleRendererQuad>(capacities[r]);
            quad->InitFromDefinition(bank.RendererPayload(int(r)));
            // An entry of -1 marks an unused slot. The eight values are spelled out, so if
            // kMaxBoundSlots grew, the added entries would be 0, which is a real definition index.
            int keys[qpParticleRendererQuad::kMaxBoundSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};
            std::vector<float> rows(bound[r].size() * kBakedBand);
            std::vector<std::int16_t> samples(rows.size());
            for (std::size_t k = 0; k < bound[r].size(); ++k) {
                keys[k] = bound[r][k];
                // Definition k of this renderer fills band k of the rows, and keys[k] records
                // which definition that is, so the two must stay in step. The third one, k = 2,
                // starts at 2 * kBakedBand.
                BakePropertyBlock(bank.PropertyBlock(bound[r][k]), rows.data() + k * kBakedBand);
            }
            for (std::size_t s = 0; s < rows.size(); ++s)
                samples[s] = ToFixedSample(rows[s]);
            if (!samples.empty())
                m_bezier.push_back(std::make_unique<qpBezierTexture>(samples.data(), kBakedSamples,
                                                                     std::uint32_t(bound[r].size() * kBakedRows)));
            // A renderer without bound definitions baked nothing, so it gets a null curve texture;
            // back() would then be another renderer's texture, or none. The raw pointer stays good
            // as m_bezier grows, because the vector moves only the owning pointers.
            quad->SetTextures({}, {}, samples.empty() ? nullptr : m_bezier.back().get(), keys);
            m_renderers[r] = std::move(quad);
        }
    }

    // As the particle system ends: every pool is released before any goes, since the sub-effects
    // that one pool's particles carry may emit into another.
    ~Player()
    {
        // Emitters go first, while the pools they emit into still exist.
        m_roots.clear();
        for (auto& pool : m_pools)
            if (pool)
                pool->Release();
    }

    // Creates every effect before the first frame, so all of them play together and share pools.
    // Each frame clears the renderers, ticks the emitters and then updates the pools, so particles
    // emitted in a frame are already updated in it.
    void PlayEveryEffect()
    {
        for (int effect = 0; effect < m_bank.EffectCount(); ++effect)
            m_roots.push_back(Create(effect));
        for (int frame = 0; frame < kFrames; ++frame) {
            for (auto& renderer : m_renderers)
                renderer->ClearFrame();
            for (auto& root : m_roots) {
                // Moves each root one unit along x per frame, so emitters are also run while in
                // motion.
                root->SetPosition({float(frame), 0, 0});
                root->Tick(kFrame);
            }
            for (auto& pool : m_pools)
                if (pool)
                    pool->Update(kFrame);
            // Drawing costs the most; the last frame draws what the others have built up.
            if (frame == kFrames - 1)
                for (auto& root : m_roots)
                    root->Draw();
            g_sink = float(m_roots.empty() ? 0 : m_roots.front()->IsFinished());
        }
    }

private:
    // Returns the pool of a particle definition, making it on first use, so effects that name the
    // same definition share one pool. A negative index means the effect has no particles of its
    // own and gives null.
    qpParticleManager* Pool(int particle)
    {
        if (particle < 0)
            return nullptr;
        std::unique_ptr<qpParticleManager>& pool = m_pools[particle];
        if (!pool) {
            pool = std::make_unique<qpParticleManager>();
            pool->Setup(ReadParticleHeader(m_bank.ParticleHeader(particle)), m_bank.PropertyBlock(particle));
            pool->SetDefinitionIndex(particle);
            // The pool keeps a raw pointer to the renderer, which m_renderers owns and must
            // outlive it.
            if (const int r = m_bank.ParticleRendererIndex(particle); r >= 0)
                pool->AttachRenderer(m_renderers[r].get());
        }
        return pool.get();
    }

    // Builds an effect and, through Stopped, everything it refers to: combo children, beam module
    // children and the sub-effect. The two functions call each other, so references between
    // effects must not form a loop; an effect that was its own child would never finish building.
    std::unique_ptr<qpParticleEmitterBase> Create(int effect)
    {
        std::unique_ptr<qpParticleEmitterBase> emitter = CreateEmitterFromDefinition(
            m_bank.EffectEmitterDefinition(effect), Pool(m_bank.EffectParticleIndex(effect)));
        if (auto* combo = dynamic_cast<qpParticleEmitterCombo*>(emitter.get()))
            for (const qpParticleEmitterCombo::DeferredChild& child : combo->DeferredChildren())
                if (child.effect >= 0)
                    combo->AddChild(Stopped(child.effect), child.delay, child.depthOffset);
        if (auto* beam = dynamic_cast<qpParticleEmitterBeam*>(emitter.get())) {
            // The beam's renderer is named in its definition, separately from the one its pool is
            // attached to, and a negative index leaves it unset.
            const std::int32_t r = LoadField<std::int32_t>(beam->Definition() + ParticleBank::kBeamRenderer);
            if (r >= 0)
                beam->SetRenderer(m_renderers[r].get());
            for (int m = 0; m < beam->SubItemCount(); ++m) {
                const std::uint8_t* module = beam->Module(m);
                // The type is tested first, since the enabled flag and index are fields of an
                // effect reference and mean nothing in other modules.
                if (TypeOf(module) == kEffectReference && LoadField<std::uint32_t>(module + kEffectReferenceEnabled) &&
                    LoadField<std::int32_t>(module + kEffectReferenceIndex) >= 0)
                    beam->SetModuleChild(m, Stopped(LoadField<std::int32_t>(module + kEffectReferenceIndex)));
            }
        }
        if (emitter->SubEffectIndex() >= 0)
            emitter->SetSubEffect(Stopped(emitter->SubEffectIndex()));
        return emitter;
    }

    // Children are handed to their parent inactive; the roots made in PlayEveryEffect do not pass
    // through here and keep the state they were created in.
    std::unique_ptr<qpParticleEmitterBase> Stopped(int effect)
    {
        std::unique_ptr<qpParticleEmitterBase> child = Create(effect);
        child->Activate(false);
        return child;
    }

    // Destroyed in reverse: emitters leave their pools, pools their renderers.
    const ParticleEffectFile& m_bank;
    // Declared before the renderers, which hold raw pointers to these textures, so that the
    // textures are destroyed after them.
    std::vector<std::unique_ptr<qpBezierTexture>> m_bezier;
    std::vector<std::unique_ptr<qpParticleRendererQuad>> m_renderers;
    // Indexed by particle definition; an entry stays null until an effect asks for that pool,
    // hence the null checks wherever the pools are walked.
    std::vector<std::unique_ptr<qpParticleManager>> m_pools;
    std::vector<std::unique_ptr<qpParticleEmitterBase>> m_roots;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ParticleEffectFile bank;
    try {
        bank = ParticleEffectFile::Open(data, size, "fuzz.pfb");
    } catch (const Ostrel::Exception&) {
        return 0;
    }
    Read(bank);
    Gx::ThreadContext& context = Context();
    {
        // The inner scope ends the player, and with it the emitters, pools and renderers, before
        // the context is submitted. The bank is held by reference and has to outlive it.
        Player player(bank);
        player.PlayEveryEffect();
    }
    // The context is shared by all inputs, so its work is submitted, the display list emptied and
    // a new frame begun on each GPU client before the next input arrives.
    context.Submit();
    context.GetDisplayList().Reset();
    for (unsigned client = 0; client < context.GetGlobalContext()->GetGpuClientCount(); ++client)
        context.GetGlobalContext()->GetGpuClient(client).beginFrame(context.GetClientThreadData(client));
    return 0;
}
