/*
 * Runs a beam effect: a flat list of modules, divided into sections by phase markers, is evaluated
 * for each ribbon and the outcome is given to BeamRibbon to shape and draw. Tick drives it through
 * KindUpdate, where StartOrStop turns changes of the active flag into phases, UpdateBeam evaluates
 * and shapes each ribbon, and UpdateChildren then places child effects on the first one.
 * m_beamTime is the common clock, and phase starts are kept on it. InitFromDefinition has to run
 * before the first Tick, because it creates the modules, the records and the ribbon storage.
 */
#include "ParticleSystem/BeamEmitter/qpParticleEmitterBeam.h"

#include <algorithm>
#include <cmath>

#include "ParticleSystem/EffectFile/ParticleBankLayout.h"
#include "ParticleSystem/Manager/ParticleRandoms.h"
#include "ParticleSystem/Module/PropertyRecordList.h"
#include "ParticleSystem/Module/PropertyValueEvaluate.h"
#include "ParticleSystem/QuadRenderer/qpParticleRendererQuad.h"
#include "ParticleSystem/Rotation/qpRotation.h"
#include "Win/Hash/Random.h"
#include "Win/Math/Quaternion.h"

namespace Ostrel {

namespace {

using Vec3 = Matrix<1, 3, float>;

// Effect-reference fields (the start mode is kEffectReferenceEnabled).
constexpr std::uint32_t kAttachPoint = 8;
constexpr std::uint32_t kStartedFlag = 24;
constexpr std::uint32_t kAlignMode = 28;
// UpdateChildren tests only for kNeverStarted, so a child that is present starts under either of
// the other values.
enum StartMode : std::uint32_t { kNoChild = 0, kStartWithBeam = 1, kNeverStarted = 2 };
enum Attach : std::uint32_t { kAttachStart = 0, kAttachEnd = 1 };

// Phase-marker fields.
constexpr std::uint32_t kMarkerPhase = 4;
constexpr std::uint32_t kMarkerDuration = 8;
constexpr std::uint32_t kMarkerBlend = 12;
// A marker with this phase opens a section whose modules apply whichever phase is being evaluated.
constexpr std::uint32_t kEveryPhase = 0;

std::uint8_t RoundByte(float value)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
}

// Truncated as a conversion would, but saturating and NaN as 0: a blend time below 0 (a damaged
// bank) carries a blend past its end.
std::uint8_t TruncatedByte(float value)
{
    return value > 0.0f ? static_cast<std::uint8_t>(std::min(value, 255.0f)) : 0;
}

// Colour modes 0 and 2 multiply, 1 and 3 add modulo 256.
void ApplyColour(BeamColour& colour, std::uint32_t mode, const BeamColour& value)
{
    // Multiplying 128 by 128 gives 64, while adding 100 to 200 wraps round to 44. ApplyChannel
    // differs here, as its sums stop at 255.
    for (int c = 0; c < 4; ++c)
        colour[c] = mode % 2 == 0 ? RoundByte(colour[c] / 255.0f * (value[c] / 255.0f) * 255)
                                  : static_cast<std::uint8_t>(colour[c] + value[c]);
}

// Channel modes 0 and 2 scale the channel, 1 and 3 add to it, clamped.
void ApplyChannel(BeamColour& colour, std::uint32_t mode, std::uint32_t channel, float value)
{
    const float c = colour[channel] / 255.0f;
    // The value is on a scale where 1 is a full channel: with 0.5, a channel of 200 becomes 100
    // when scaled and 255 when added to.
    colour[channel] = RoundByte((mode % 2 == 0 ? c * value : c + value) * 255);
}

// The target comes first: a = 0 gives `to` and a = 1 gives `from`.
Vec3 Lerp(const Vec3& to, const Vec3& from, float a)
{
    return to + (from - to) * a;
}

}  // namespace

// What the modules make of one ribbon in one phase. The defaults stand in for whatever no module
// has set, and UpdateBeam copies each phase's result into the next, so unset values carry over.
struct qpParticleEmitterBeam::PhaseResult {
    BeamColour colour = kBeamWhite;
    BeamColour secondary = {0, 0, 0, 0};
    float width = 0;
    float lengthFraction = 0;
    Vec3 start{0, 0, 0};
    Vec3 end{0, 0, 0};
    Quaternion roll{0, 0, 0, 1};

    // This result moved towards `previous` by the blend factor a.
    void BlendTowards(const PhaseResult& previous, float a)
    {
        for (int c = 0; c < 4; ++c) {
            // The channels widen to int before the subtraction, so a falling difference stays
            // negative: from 200 towards 100 with a = 0.25 gives 175.
            colour[c] = TruncatedByte(colour[c] + a * (previous.colour[c] - colour[c]));
            secondary[c] = TruncatedByte(secondary[c] + a * (previous.secondary[c] - secondary[c]));
        }
        width += a * (previous.width - width);
        lengthFraction += a * (previous.lengthFraction - lengthFraction);
        start = Lerp(start, previous.start, a);
        end = Lerp(end, previous.end, a);
        roll = {roll.x + a * (previous.roll.x - roll.x), roll.y + a * (previous.roll.y - roll.y),
                roll.z + a * (previous.roll.z - roll.z), roll.w + a * (previous.roll.w - roll.w)};
    }
};

qpParticleEmitterBeam::qpParticleEmitterBeam(qpParticleManager*) : qpParticleEmitterBase(nullptr, ParticleBank::kBeam)
{
    // Option 2 is the facing mode that UpdateBeam passes to Shape; this value holds until a
    // definition replaces it.
    SetOption(2, kBeamWidthFacesCamera);
}

qpParticleEmitterBeam::~qpParticleEmitterBeam()
{
    // Makes the held renderer drop this user, so the renderer must outlive the emitter.
    SetRenderer(nullptr);
}

std::unique_ptr<qpParticleEmitterBase> qpParticleEmitterBeam::NewOfKind(qpParticleManager* pool) const
{
    return std::make_unique<qpParticleEmitterBeam>(pool);
}

void qpParticleEmitterBeam::SetRenderer(qpParticleRendererBase* renderer)
{
    if (m_renderer != nullptr)
        m_renderer->RemoveUser(0);
    m_renderer = renderer;
    m_texturing = {};
    const auto* quad = dynamic_cast<const qpParticleRendererQuad*>(renderer);
    if (quad == nullptr)
        return;
    m_renderer->AddUser(0);
    // The settings are read by having the renderer write its definition and picking fields out by
    // offset. They are a snapshot: a later change to the renderer shows only after another
    // SetRenderer.
    std::uint8_t settings[qpParticleRendererQuad::kDefinitionSize];
    quad->WriteDefinition(settings);
    const std::uint32_t blend = LoadField<std::uint32_t>(settings + 104);
    m_texturing.additive = blend == 2 || blend == 3;
    m_texturing.uScroll = LoadField<float>(settings + 108);
    m_texturing.vScroll = LoadField<float>(settings + 112);
    m_texturing.uRepeat = LoadField<float>(settings + 116);
    m_texturing.vRepeat = LoadField<float>(settings + 120);
    m_texturing.width = LoadField<float>(settings + 124);
    m_texturing.height = LoadField<float>(settings + 128);
}

// The texture is fetched anew at each call, unlike the copied settings. Without a quad renderer it
// stays null, and Shape then leaves the texture coordinates at zero.
BeamTexturing qpParticleEmitterBeam::Texturing() const
{
    BeamTexturing texturing = m_texturing;
    if (const auto* quad = dynamic_cast<const qpParticleRendererQuad*>(m_renderer))
        texturing.texture = quad->FirstTexture().Get();
    return texturing;
}

void qpParticleEmitterBeam::InitFromDefinition(const std::uint8_t* d)
{
    SetDefinition(d);
    m_rendererIndex = LoadField<std::int32_t>(d + ParticleBank::kBeamRenderer);
    SetOption(2, LoadField<std::int32_t>(d + 8));
    SetOption(3, LoadField<std::int32_t>(d + 12));
    m_points = LoadField<std::uint32_t>(d + ParticleBank::kBeamPoints);
    m_beamCount = LoadField<std::uint32_t>(d + ParticleBank::kBeamCount);
    m_reserved = LoadField<std::uint32_t>(d + 24);
    m_childDepthOffset = LoadField<float>(d + 28);
    m_modules.clear();
    bool madeDefault = false;
    // The loop has no step of its own: ReadPropertyValue moves `read` on to the next record, and
    // the list has to end with a kValueNone record.
    for (const std::uint8_t* read = d + ParticleBank::kBeamRecords; TypeOf(read) != kValueNone;) {
        m_modules.push_back(ReadPropertyValue(read, false, madeDefault));
        // The flag is run-time state kept inside the record. A non-zero value from the definition
        // would make UpdateChildren skip activating the child.
        if (m_modules.back().IsEffectReference())
            StoreField<std::uint32_t>(m_modules.back().OwnBytes() + kStartedFlag, 0);
    }
    m_beams.assign(m_beamCount, BeamRecord{});
    Activate(true);
    for (BeamRecord& beam : m_beams)
        beam.seed = RandomRange(0, 1);
    m_ribbon.Create(m_points, m_beamCount);
    m_state = kIdle;
    // Active but not yet seen as active, so the first Tick counts as a start and StartOrStop sets
    // up the phases.
    m_wasActive = false;
}

// Must agree with WriteDefinition: the caller's buffer needs the fixed head plus the record list.
// The offsets written there mirror those read in InitFromDefinition.
std::uint32_t qpParticleEmitterBeam::DefinitionSize() const
{
    std::vector<const std::uint8_t*> records;
    for (const PropertyValue& module : m_modules)
        records.push_back(module.Bytes());
    return ParticleBank::kBeamRecords + PropertyRecordListSize(records);
}

void qpParticleEmitterBeam::WriteDefinition(std::uint8_t* d) const
{
    StoreField(d, KindCode());
    StoreField(d + ParticleBank::kBeamRenderer, m_rendererIndex);
    StoreField(d + 8, Option(2));
    StoreField(d + 12, Option(3));
    StoreField(d + ParticleBank::kBeamPoints, m_points);
    StoreField(d + ParticleBank::kBeamCount, m_beamCount);
    StoreField(d + 24, m_reserved);
    StoreField(d + 28, m_childDepthOffset);
    std::vector<const std::uint8_t*> records;
    for (const PropertyValue& module : m_modules)
        records.push_back(module.Bytes());
    WritePropertyRecordList(d + ParticleBank::kBeamRecords, records);
}

bool qpParticleEmitterBeam::RemoveSubItem(int index)
{
    return RemoveListItem(m_modules, index);
}

// A module's index is also its key into the random table, so a changed order gives the moved
// modules different random values.
bool qpParticleEmitterBeam::MoveSubItem(int index, int delta)
{
    return MoveListItem(m_modules, index, delta);
}

// Ownership passes to the module, which gets the deleter along with the raw pointer. The index is
// not checked and must name an existing module.
void qpParticleEmitterBeam::SetModuleChild(int index, std::unique_ptr<qpParticleEmitterBase> child)
{
    m_modules[index].SetEffectReferenceEmitter(child.release(), [](qpParticleEmitterBase* emitter) { delete emitter; });
}

std::unique_ptr<qpPoolEmitter> qpParticleEmitterBeam::CloneTree() const
{
    auto clone = std::make_unique<qpParticleEmitterBeam>();
    clone->InitFromDefinition(Definition());
    clone->SetRenderer(m_renderer);
    // Children are not part of the definition, so each is cloned and attached by module index.
    // This needs the modules to stand in the same order here as in the definition.
    for (int m = 0; m < SubItemCount(); ++m) {
        if (ModuleChild(m) == nullptr)
            continue;
        auto* child = static_cast<qpParticleEmitterBase*>(ModuleChild(m)->CloneTree().release());
        // The clone's child starts inactive; UpdateChildren activates it once the cloned beam
        // runs.
        child->Activate(false);
        clone->SetModuleChild(m, std::unique_ptr<qpParticleEmitterBase>(child));
    }
    return clone;
}

int qpParticleEmitterBeam::LiveParticleCount() const
{
    // Counts points rather than particles: 3 ribbons of 10 points give 30. DrawRibbon takes 0 as
    // nothing to draw.
    return IsFinished() ? 0 : static_cast<int>(m_beamCount * m_points);
}

void qpParticleEmitterBeam::Tick(float dt)
{
    m_frameTime = dt;
    // The duration matters only while the state is idle. A running or closing beam keeps updating,
    // which also lets StartOrStop see that the beam was deactivated and play its closing phase.
    if ((IsActive() && (Duration() <= 0 || Elapsed() <= Duration())) || m_state != kIdle) {
        float elapsed = Elapsed();
        KindUpdate(elapsed, dt);
        SetElapsed(elapsed);
    } else {
        SetActiveFlag(false);
        HoldChildren();
    }
    // Stored last, so that the next update can tell a start or a stop by comparing it with the
    // flag.
    m_wasActive = IsActive();
}

// Compares the active flag with its last value: a rise restarts all ribbons, a fall sends them to
// the closing phase or ends them. Returns false once every ribbon is dead.
bool qpParticleEmitterBeam::StartOrStop()
{
    if (IsActive() && !m_wasActive) {
        m_beamTime = 0;
        for (BeamRecord& beam : m_beams)
            beam.seed = RandomRange(0, 1);
        m_state = kRunning;
        for (BeamRecord& beam : m_beams) {
            beam.age = 0;
            std::fill(std::begin(beam.phaseStart), std::end(beam.phaseStart), 0.0f);
            // Main is the default, lowered below if a marker names an earlier phase. Markers for
            // phases 1 and 2 start the beam in opening; one for phase 3 alone leaves it in main.
            beam.phase = kBeamMain;
            beam.phaseStart[kBeamMain - 1] = m_beamTime;
            beam.secondary = {0, 0, 0, 0};
            beam.colour = kBeamWhite;
        }
        for (const PropertyValue& module : m_modules) {
            const std::uint32_t p = TypeOf(module.Bytes()) == kBeamPhase
                                        ? LoadField<std::uint32_t>(module.Bytes() + kMarkerPhase)
                                        : kEveryPhase;
            if (p != kEveryPhase)
                for (BeamRecord& beam : m_beams)
                    beam.phase = std::min(beam.phase, p);
        }
    } else if (!IsActive() && m_wasActive) {
        m_state = kIdle;
        // Without a closing marker this stands, and the beam ends in this same update.
        for (BeamRecord& beam : m_beams)
            beam.phase = kBeamDead;
        for (const PropertyValue& module : m_modules) {
            if (TypeOf(module.Bytes()) != kBeamPhase ||
                LoadField<std::uint32_t>(module.Bytes() + kMarkerPhase) != kBeamClosing)
                continue;
            m_state = kClosing;
            for (BeamRecord& beam : m_beams) {
                beam.phase = kBeamClosing;
                beam.phaseStart[kBeamClosing - 1] = m_beamTime;
            }
        }
    }
    // Set after a stop as well, so the beam counts as active while its closing phase plays. The
    // check below clears it again when nothing is left.
    SetActiveFlag(true);
    if (std::all_of(m_beams.begin(), m_beams.end(), [](const BeamRecord& beam) { return beam.phase == kBeamDead; })) {
        m_state = kIdle;
        SetActiveFlag(false);
        m_wasActive = false;
        return false;
    }
    return true;
}

void qpParticleEmitterBeam::KindUpdate(float& elapsed, float dt)
{
    // No vertices means no ribbons or no segments; the reads of m_beams[0] further on need at
    // least one record.
    if (!m_ribbon.Exists())
        return;
    if (!StartOrStop()) {
        elapsed = 0;
        return;
    }
    StorePrevious();
    Vec3 origin{0, 0, 0};
    // Origin modules ignore phases and add up. They use the first ribbon's seed, so all ribbons
    // are moved by the same amount.
    for (std::size_t m = 0; m < m_modules.size(); ++m)
        if (TypeOf(m_modules[m].Bytes()) == kBeamOrigin)
            origin += EvaluateVector(SubValue(m_modules[m].Bytes(), 4), m_beamTime,
                                     RandomTableLookup(m_beams[0].seed, static_cast<std::uint32_t>(m)));
    const BeamTexturing texturing = Texturing();
    for (std::uint32_t b = 0; b < m_beams.size(); ++b)
        UpdateBeam(b, origin, texturing, dt);
    // Comes after the ribbons because children are placed from the first one's new ends and
    // orientation. The clock advances last, so the first update of a run evaluates at time 0.
    UpdateChildren(dt);
    elapsed += dt;
    m_beamTime += dt;
}

// Walks the module list once for phase p. A marker decides whether the modules after it apply, up
// to the next marker; modules before the first marker never do. May also advance the ribbon to its
// next phase.
void qpParticleEmitterBeam::EvaluatePhase(std::uint32_t index, std::uint32_t p, const PhaseResult& previous,
                                          PhaseResult& result)
{
    BeamRecord& beam = m_beams[index];
    BeamColour colour = kBeamWhite, secondary = {0, 0, 0, 0};
    bool colourTouched = false, secondaryTouched = false;
    bool applies = false, lightning = false, changed = false;
    float sectionStart = 0, sectionDuration = 0, blendTime = 0;
    for (std::size_t m = 0; m < m_modules.size(); ++m) {
        const std::uint8_t* module = m_modules[m].Bytes();
        const std::uint32_t type = TypeOf(module);
        if (type == kBeamPhase) {
            const std::uint32_t q = LoadField<std::uint32_t>(module + kMarkerPhase);
            const float duration = LoadField<float>(module + kMarkerDuration);
            // Only the ribbon's current phase can run out, and a duration of 0 or less never does.
            // Leaving closing makes the phase kBeamDead, which has no start time to store.
            if (q == p && beam.phase == q && !changed && duration > 0 &&
                duration <= m_beamTime - beam.phaseStart[q - 1]) {
                beam.phase = q + 1;
                if (beam.phase <= kBeamClosing)
                    beam.phaseStart[beam.phase - 1] = m_beamTime;
                changed = true;
            }
            // Several phases may be evaluated in one update, so lightning is limited to the
            // current one; otherwise a module for every phase would jag the ribbon more than once.
            lightning = (q == p && beam.phase == q) || (q == kEveryPhase && beam.phase == p);
            applies = q == p || q == kEveryPhase;
            if (q == p) {
                sectionStart = beam.phaseStart[p - 1];
                sectionDuration = duration;
                blendTime = LoadField<float>(module + kMarkerBlend);
            } else if (q == kEveryPhase) {
                // Makes the section's time equal to the ribbon's age.
                sectionStart = m_beamTime - beam.age;
                sectionDuration = 0;
            }
            continue;
        }
        if (!applies)
            continue;
        float t = m_beamTime - sectionStart;
        // In a timed phase t is the fraction done, kept just below 1: 0.5 into a duration of 2
        // gives 0.25. Otherwise t is plain beam time.
        if (sectionDuration > 0)
            t = std::min(t / sectionDuration, 0.99999f);
        // The seed lasts for a whole run and the index is fixed, so a module keeps its random
        // value from update to update while ribbons differ.
        const float r = RandomTableLookup(beam.seed, static_cast<std::uint32_t>(m));
        const std::uint32_t mode = LoadField<std::uint32_t>(module + 4);
        switch (type) {
        case kBeamColour: {
            const BeamColour value = EvaluateColour(SubValue(module, 8), t, r);
            // Modules combine in list order, the main colour from white and the secondary from
            // zero. Multiplying the secondary therefore does nothing until a module has added to
            // it.
            ApplyColour(mode < 2 ? colour : secondary, mode, value);
            (mode < 2 ? colourTouched : secondaryTouched) = true;
            break;
        }
        case kBeamColourChannel: {
            // Channels beyond alpha name nothing.
            const std::uint32_t channel = LoadField<std::uint32_t>(module + 8);
            if (channel > 3 || mode > 3)
                break;
            ApplyChannel(mode < 2 ? colour : secondary, mode, channel, EvaluateScalar(SubValue(module, 12), t, r));
            (mode < 2 ? colourTouched : secondaryTouched) = true;
            break;
        }
        case kBeamStart:
            result.start = EvaluateVector(SubValue(module, 4), t, r);
            break;
        case kBeamEnd:
            result.end = EvaluateVector(SubValue(module, 4), t, r);
            break;
        case kBeamRoll:
            QuaternionFromAxisAngle(result.roll, EvaluateScalar(SubValue(module, 4), t, r), Vec3{1, 0, 0});
            break;
        case kBeamLength:
            result.lengthFraction = EvaluateScalar(SubValue(module, 4), t, r);
            break;
        case kBeamWidth:
            result.width = EvaluateScalar(SubValue(module, 4), t, r);
            break;
        case kLightning:
            if (lightning) {
                const float interval = EvaluateScalar(SubValue(module, 4), t, r);
                // The remainder drops when the age passes a multiple of the interval. With 0.5 and
                // frames of 0.1, going from 0.95 to 1.05 takes it from 0.45 to 0.05 and jags. An
                // interval of 0 jags at every update.
                if (interval == 0 || std::fmod(beam.age, interval) < std::fmod(beam.age - m_frameTime, interval))
                    m_ribbon.Jag(index, beam, EvaluateScalar(SubValue(module, 8), t, r),
                                 EvaluateScalar(SubValue(module, 12), t, r));
            }
            break;
        default:
            break;
        }
    }
    // An untouched colour keeps what the previous phase handed on instead of being reset to white.
    if (colourTouched)
        result.colour = colour;
    if (secondaryTouched)
        result.secondary = secondary;
    // The factor falls from 1 at the phase's start to 0 after the blend time. With a blend time of
    // 2, 0.5 into the phase it is 0.75, so a width of 4 following one of 8 is 7. Opening blends
    // from the defaults, hence from width 0.
    if (blendTime != 0)
        result.BlendTowards(previous, std::max(0.0f, 1 - (m_beamTime - beam.phaseStart[p - 1]) / blendTime));
}

void qpParticleEmitterBeam::UpdateBeam(std::uint32_t index, const Vec3& origin, const BeamTexturing& texturing,
                                       float dt)
{
    BeamRecord& beam = m_beams[index];
    PhaseResult results[4];
    // Finished phases are evaluated again, since later ones build on their results. The current
    // phase is read afresh each round, so a phase entered during this update is evaluated at once.
    for (std::uint32_t p = 1; p <= 3; ++p) {
        if (p > 1 && beam.phase < p)
            break;
        results[p] = results[p - 1];
        EvaluatePhase(index, p, results[p - 1], results[p]);
    }
    // A ribbon that has just died keeps its last values.
    if (beam.phase <= kBeamClosing) {
        const PhaseResult& now = results[beam.phase];
        beam.colour = now.colour;
        beam.secondary = now.secondary;
        beam.width = now.width;
        beam.lengthFraction = now.lengthFraction;
        beam.start = now.start + origin;
        beam.end = now.end + origin;
        beam.roll = now.roll;
    }
    // Moving the start along with the clock freezes the time of phases that are not current. An
    // opening that ended at time 1 is still evaluated at 1 later, so the values inherited from it
    // hold still.
    for (std::uint32_t p = kBeamOpening; p <= kBeamClosing; ++p)
        if (p != beam.phase)
            beam.phaseStart[p - 1] += m_frameTime;
    beam.age += dt;
    m_ribbon.Shape(index, beam, Option(2), Committed().rotation, &texturing, m_beamTime);
}

Quaternion qpParticleEmitterBeam::ChildTurn(const std::uint8_t* module) const
{
    // 1 follows the beam's direction, 2 its roll and 3 both; other values add no turn. The first
    // ribbon decides.
    const std::uint32_t align = LoadField<std::uint32_t>(module + kAlignMode);
    Quaternion q{0, 0, 0, 1};
    if (align == 1 || align == 3)
        q = QuaternionMultiply(q, m_beams[0].orientation);
    if (align == 2 || align == 3)
        q = QuaternionMultiply(q, m_beams[0].roll);
    return q;
}

void qpParticleEmitterBeam::CopyVisibility(qpParticleEmitterBase& child) const
{
    if (child.IsVisible() == IsVisible())
        return;
    child.SetVisible(IsVisible());
    child.PropagateVisibility();
}

void qpParticleEmitterBeam::PlaceChild(qpParticleEmitterBase& child, const std::uint8_t* module, const Vec3& position,
                                       const Quaternion& rotation, const Vec3& scale)
{
    child.SetPosition(position);
    child.SetRotation(QuaternionMultiply(ChildTurn(module), rotation));
    child.SetScale(scale);
    CopyVisibility(child);
    // The child's offset builds on this emitter's own, so nested effects accumulate theirs.
    child.SetDepthOffset(Committed().depthOffset + m_childDepthOffset);
}

void qpParticleEmitterBeam::UpdateChildren(float dt)
{
    const qpEmitterState& placed = Committed();
    const BeamRecord& first = m_beams[0];
    for (PropertyValue& module : m_modules) {
        qpParticleEmitterBase* child = module.EffectReferenceEmitter();
        if (child == nullptr)
            continue;
        std::uint8_t* bytes = module.OwnBytes();
        // Activates the child once per run; HoldChildren clears the flag for the next.
        if (LoadField<std::uint32_t>(bytes + kStartedFlag) == 0 &&
            LoadField<std::uint32_t>(bytes + kEffectReferenceEnabled) != kNeverStarted) {
            child->Activate(true);
            StoreField<std::uint32_t>(bytes + kStartedFlag, 1);
        }
        Vec3 position = placed.position;
        const std::uint32_t attach = LoadField<std::uint32_t>(bytes + kAttachPoint);
        if (attach == kAttachStart || attach == kAttachEnd) {
            // The end is where the ribbon stops, not the record's end point: from 0 to 10 with a
            // fraction of 0.5, the child sits at 5. Other attach values leave it at the emitter's
            // position.
            const Vec3 local =
                attach == kAttachStart ? first.start : first.start + (first.end - first.start) * first.lengthFraction;
            Vec3 scaled;
            MultiplyComponents(scaled, local, placed.scale);
            position += VectorTimesMatrix3x3(scaled, QuaternionToMatrix(placed.rotation));
        }
        PlaceChild(*child, bytes, position, placed.rotation, placed.scale);
        child->SetElapsed(m_beamTime);
        if (!child->IsFinished()) {
            SetActiveFlag(true);
            // A copy, so the child's update cannot change the beam's clock.
            float beamTime = m_beamTime;
            child->UpdateKind(beamTime, dt);
        } else {
            child->StorePrevious();
        }
    }
}

// Runs on each Tick while the beam rests. Children are kept inactive and follow the emitter's
// pending placement, without the offset to a ribbon end.
void qpParticleEmitterBeam::HoldChildren()
{
    for (PropertyValue& module : m_modules) {
        qpParticleEmitterBase* child = module.EffectReferenceEmitter();
        if (child == nullptr)
            continue;
        StoreField<std::uint32_t>(module.OwnBytes() + kStartedFlag, 0);
        child->Activate(false);
        PlaceChild(*child, module.Bytes(), Pending().t, PendingRotation(), PendingScale());
        child->StorePrevious();
    }
}

void qpParticleEmitterBeam::Draw()
{
    DrawRibbon();
    // The child effects' particles are drawn through their emitters, which nothing else draws.
    for (const PropertyValue& module : m_modules)
        if (qpParticleEmitterBase* child = module.EffectReferenceEmitter())
            child->Draw();
}

void qpParticleEmitterBeam::DrawRibbon()
{
    if (LiveParticleCount() == 0 || dynamic_cast<const qpParticleRendererQuad*>(m_renderer) == nullptr ||
        !m_ribbon.Exists())
        return;
    // The vertices are in the emitter's own space, so its placement is applied only here.
    const qpEmitterState& placed = Committed();
    Xfm<3, float> transform;
    transform.basis = QuaternionToMatrix(placed.rotation);
    for (int row = 0; row < 3; ++row) {
        transform.basis.m[row][0] *= placed.scale.x;
        transform.basis.m[row][1] *= placed.scale.y;
        transform.basis.m[row][2] *= placed.scale.z;
    }
    transform.t = placed.position;
    m_ribbon.Draw(transform, Texturing());
}

}  // namespace Ostrel
