/*
 * Runs a group of child emitters from one clock and one placement. Each child's place sits in
 * exactly one of two lists, m_pending until its delay has passed and m_running afterwards, and
 * stopping moves it back. Tick draws new jitter when the combo turns active, then lets KindUpdate
 * start and tick the children; while inactive it stops them but goes on placing and ticking them.
 * KindUpdate clears the active flag once nothing is pending and no running child is unfinished,
 * which sends the next Tick down the inactive path.
 */
#include "ParticleSystem/ComboEmitter/qpParticleEmitterCombo.h"

#include <algorithm>

#include "ParticleSystem/EffectFile/ParticleBankLayout.h"
#include "ParticleSystem/Module/PropertyValueLayout.h"
#include "ParticleSystem/Rotation/qpRotation.h"
#include "Win/Hash/Random.h"
#include "Win/Math/Quaternion.h"
#include "Win/Os/Exception.h"

namespace Ostrel {

namespace {

using Vec3 = Matrix<1, 3, float>;

Vec3 ReadVec3(const std::uint8_t* at)
{
    return {LoadField<float>(at), LoadField<float>(at + 4), LoadField<float>(at + 8)};
}

void WriteVec3(std::uint8_t* at, const Vec3& v)
{
    StoreField(at, v.x), StoreField(at + 4, v.y), StoreField(at + 8, v.z);
}

// Scale jitter lock: 1 y takes x, 2 z takes y, 3 z takes x, 4 y and z take x.
void LockScale(Vec3& s, std::uint32_t lock)
{
    switch (lock) {
    case 1:
        s.y = s.x;
        break;
    case 2:
        s.z = s.y;
        break;
    case 3:
        s.z = s.x;
        break;
    case 4:
        s.y = s.z = s.x;
        break;
    default:
        break;
    }
}

}  // namespace

qpParticleEmitterCombo::qpParticleEmitterCombo(qpParticleManager*)
    : qpParticleEmitterBase(nullptr, ParticleBank::kCombo)
{
}

qpParticleEmitterCombo::~qpParticleEmitterCombo() = default;

std::unique_ptr<qpParticleEmitterBase> qpParticleEmitterCombo::NewOfKind(qpParticleManager* pool) const
{
    return std::make_unique<qpParticleEmitterCombo>(pool);
}

std::uint32_t qpParticleEmitterCombo::DefinitionSize() const
{
    return ParticleBank::kComboSize;
}

void qpParticleEmitterCombo::InitFromDefinition(const std::uint8_t* d)
{
    SetDefinition(d);
    // The place lists index m_children, so they are emptied together with it.
    m_children.clear();
    m_running.clear();
    m_pending.clear();
    m_deferred.clear();
    m_offset = ReadVec3(d + 8);
    m_positionJitter = ReadVec3(d + 20);
    const Vec3 angles = ReadVec3(d + 32);
    QuaternionFromAngles(m_rotation, angles.x, angles.y, angles.z);
    m_rotationJitter = ReadVec3(d + 44);
    m_scale = ReadVec3(d + 56);
    // Only a scale of zero on all three axes is replaced; {0, 1, 1} is kept.
    if (m_scale == Vec3{0, 0, 0})
        m_scale = {1, 1, 1};
    m_scaleJitter = ReadVec3(d + 68);
    m_scaleLock = LoadField<std::uint32_t>(d + 80);
    if (LoadField<std::uint32_t>(d + ParticleBank::kComboForm) != 0)
        for (std::uint32_t slot = 0; slot < ParticleBank::kComboSlotCount; ++slot) {
            const std::uint8_t* at = d + ParticleBank::kComboSlots + slot * ParticleBank::kComboSlotSize;
            const std::int32_t effect = LoadField<std::int32_t>(at);
            if (effect != -1 || LoadField<std::uint32_t>(at + 4) != 0)
                m_deferred.push_back({effect, LoadField<float>(at + 8), LoadField<float>(at + 12)});
        }
    Activate(true);
}

void qpParticleEmitterCombo::WriteDefinition(std::uint8_t* d) const
{
    // Empty slots and the form word stay 0, so InitFromDefinition reads no children back from
    // these bytes.
    std::fill(d, d + ParticleBank::kComboSize, std::uint8_t{0});
    StoreField(d, KindCode());
    WriteVec3(d + 8, m_offset);
    WriteVec3(d + 20, m_positionJitter);
    Vec3 angles;
    AnglesFromQuaternion(m_rotation, angles.x, angles.y, angles.z);
    WriteVec3(d + 32, angles);
    WriteVec3(d + 44, m_rotationJitter);
    WriteVec3(d + 56, m_scale);
    WriteVec3(d + 68, m_scaleJitter);
    StoreField(d + 80, m_scaleLock);
    for (std::size_t place = 0; place < m_children.size(); ++place) {
        std::uint8_t* at = d + ParticleBank::kComboSlots + place * ParticleBank::kComboSlotSize;
        StoreField(at, static_cast<std::int32_t>(place + 1));
        StoreField(at + 8, m_children[place].delay);
        StoreField(at + 12, m_children[place].depthOffset);
    }
}

void qpParticleEmitterCombo::AddChild(qpParticleEmitterBase* child, float delay, float depthOffset, bool owned)
{
    // Taken over before the limit check, so that a throw deletes an owned child on the way out.
    std::unique_ptr<qpParticleEmitterBase> kept(owned ? child : nullptr);
    if (m_children.size() == kMaxChildren)
        Throw("A particle combo holds at most 8 children");
    m_children.push_back({child, std::move(kept), 0, delay, depthOffset});
    const auto place = static_cast<std::uint8_t>(m_children.size() - 1);
    (child->IsActive() ? m_running : m_pending).push_back(place);
}

void qpParticleEmitterCombo::AddChild(std::unique_ptr<qpParticleEmitterBase> child, float delay, float depthOffset)
{
    AddChild(child.release(), delay, depthOffset, true);
}

bool qpParticleEmitterCombo::IsRunning(int place) const
{
    return std::find(m_running.begin(), m_running.end(), place) != m_running.end();
}

void qpParticleEmitterCombo::StopChildren()
{
    for (std::uint8_t place : m_running) {
        qpParticleEmitterBase& child = *m_children[place].emitter;
        child.Activate(false);
        m_pending.push_back(place);
        // Going down here empties a nested combo's running list at once; otherwise that would wait
        // for its own next Tick.
        if (auto* combo = dynamic_cast<qpParticleEmitterCombo*>(&child))
            combo->StopChildren();
    }
    m_running.clear();
}

void qpParticleEmitterCombo::DrawJitter()
{
    for (int axis = 0; axis < 3; ++axis) {
        // Steps of a hundredth of the range, around zero: for a range of 2, remainder 0 gives -1
        // and remainder 99 gives 1.98 - 1 = 0.98.
        const float range = (&m_positionJitter.x)[axis];
        (&m_positionJitterDrawn.x)[axis] = static_cast<float>(Random() % 100) * range * 0.01f - range * 0.5f;
    }
    // Reset first, since without rotation jitter the last start's turn would otherwise stay.
    m_rotationJitterDrawn = {0, 0, 0, 1};
    if (!(m_rotationJitter == Vec3{0, 0, 0})) {
        const float z = RandomFloat(m_rotationJitter.z);
        const float y = RandomFloat(m_rotationJitter.y);
        const float x = RandomFloat(m_rotationJitter.x);
        QuaternionFromAngles(m_rotationJitterDrawn, x, y, z);
    }
    m_scaleJitterDrawn.z = RandomFloat(m_scaleJitter.z);
    m_scaleJitterDrawn.y = RandomFloat(m_scaleJitter.y);
    m_scaleJitterDrawn.x = RandomFloat(m_scaleJitter.x);
    // Locked after all three draws, so the lock does not change how many are made: {0.2, 0.5, 0.1}
    // with lock 4 becomes 0.2 on each axis.
    LockScale(m_scaleJitterDrawn, m_scaleLock);
}

qpParticleEmitterCombo::Placement qpParticleEmitterCombo::ChildPlacement() const
{
    Placement placement;
    // Offset and jitter are added as they stand, neither turned nor scaled by the combo.
    placement.position = Pending().t + m_offset + m_positionJitterDrawn;
    placement.rotation = QuaternionMultiply(QuaternionMultiply(PendingRotation(), m_rotation), m_rotationJitterDrawn);
    // Jitter adds to the combo's own scale before the multiply: on one axis, pending 2, scale 1
    // and jitter 0.5 give 3.
    MultiplyComponents(placement.scale, PendingScale(), m_scale + m_scaleJitterDrawn);
    return placement;
}

void qpParticleEmitterCombo::Place(ChildPlace& child, const Placement& placement) const
{
    child.emitter->SetPosition(placement.position);
    child.emitter->SetRotation(placement.rotation);
    child.emitter->SetScale(placement.scale);
}

void qpParticleEmitterCombo::CopyVisibility(qpParticleEmitterBase& child) const
{
    if (child.IsVisible() == IsVisible())
        return;
    child.SetVisible(IsVisible());
    child.PropagateVisibility();
}

void qpParticleEmitterCombo::SetChildDepth(ChildPlace& child) const
{
    child.emitter->SetDepthOffset(child.depthOffset + Committed().depthOffset);
}

void qpParticleEmitterCombo::Tick(float dt)
{
    // Only the change from inactive to active draws, so the jitter holds for a whole run.
    if (IsActive() && !m_wasActive)
        DrawJitter();
    m_wasActive = IsActive();
    if (IsActive()) {
        float elapsed = Elapsed();
        KindUpdate(elapsed, dt);
        SetElapsed(elapsed);
        return;
    }
    StopChildren();
    const Placement placement = ChildPlacement();
    for (ChildPlace& child : m_children) {
        child.emitter->Activate(false);
        Place(child, placement);
        CopyVisibility(*child.emitter);
        child.emitter->Tick(dt);
        SetChildDepth(child);
    }
}

void qpParticleEmitterCombo::KindUpdate(float& elapsed, float dt)
{
    elapsed += dt;
    // A started place is overwritten by the last one, so i stays put to look at the newcomer. With
    // delays 0.5, 2 and 1 at elapsed 1, pending {0, 1, 2} becomes {2, 1}, then {1}, and running
    // becomes {0, 2}; a delay equal to the elapsed time starts.
    for (std::size_t i = 0; i < m_pending.size();) {
        ChildPlace& child = m_children[m_pending[i]];
        if (child.delay > elapsed) {
            ++i;
            continue;
        }
        // The child's clock starts at 0 in this tick, however far the delay was overshot.
        child.keptElapsed = 0;
        child.emitter->Activate(true);
        m_running.push_back(m_pending[i]);
        m_pending[i] = m_pending.back();
        m_pending.pop_back();
    }
    const Placement placement = ChildPlacement();
    bool active = !m_pending.empty();
    for (std::uint8_t place : m_running) {
        ChildPlace& child = m_children[place];
        // The kept time is put back before the child's Tick and saved after it, so a change made
        // to its clock in between is discarded.
        child.emitter->SetElapsed(child.keptElapsed);
        CopyVisibility(*child.emitter);
        Place(child, placement);
        // Asked before the child's Tick, so a child that finishes during it keeps the combo active
        // until the next update. Finished children stay in m_running and do not start again in
        // this run.
        if (!child.emitter->IsFinished())
            active = true;
        child.emitter->Tick(dt);
        SetChildDepth(child);
        child.keptElapsed = child.emitter->Elapsed();
    }
    // Waiting children are not placed or ticked here; they get their placement in the update that
    // starts them.
    for (std::uint8_t place : m_pending) {
        ChildPlace& child = m_children[place];
        CopyVisibility(*child.emitter);
        child.emitter->StorePrevious();
        SetChildDepth(child);
    }
    SetActiveFlag(active);
}

int qpParticleEmitterCombo::LiveParticleCount() const
{
    int count = 0;
    for (const ChildPlace& child : m_children)
        count += child.emitter->LiveParticleCount();
    return count;
}

bool qpParticleEmitterCombo::IsEndless() const
{
    return std::any_of(m_children.begin(), m_children.end(),
                       [](const ChildPlace& child) { return child.emitter->IsEndless(); });
}

void qpParticleEmitterCombo::PropagateVisibility()
{
    for (ChildPlace& child : m_children)
        CopyVisibility(*child.emitter);
}

void qpParticleEmitterCombo::Draw()
{
    // Ascending depth offset, equal offsets in place order; drawn from the deepest.
    qpParticleEmitterBase* sorted[kMaxChildren];
    int count = 0;
    for (const ChildPlace& child : m_children) {
        const float depth = child.emitter->Committed().depthOffset;
        int at = 0;
        // Passing equal offsets keeps place order: depths 1, 3, 1 sort to places 0, 2, 1 and draw
        // as 1, 2, 0. The array has room for the shift because AddChild caps the children at
        // kMaxChildren.
        while (at < count && sorted[at]->Committed().depthOffset <= depth)
            ++at;
        std::copy_backward(sorted + at, sorted + count, sorted + count + 1);
        sorted[at] = child.emitter;
        ++count;
    }
    for (int i = count - 1; i >= 0; --i)
        sorted[i]->Draw();
}

std::unique_ptr<qpPoolEmitter> qpParticleEmitterCombo::CloneTree() const
{
    auto clone = std::make_unique<qpParticleEmitterCombo>();
    clone->InitFromDefinition(Definition());
    for (const ChildPlace& child : m_children) {
        std::unique_ptr<qpPoolEmitter> copy = child.emitter->CloneTree();
        auto* emitter = static_cast<qpParticleEmitterBase*>(copy.release());
        // An inactive copy goes to m_pending and waits for its delay; an active one would be put
        // straight into m_running.
        emitter->Activate(false);
        clone->AddChild(std::unique_ptr<qpParticleEmitterBase>(emitter), child.delay, child.depthOffset);
    }
    return clone;
}

}  // namespace Ostrel
