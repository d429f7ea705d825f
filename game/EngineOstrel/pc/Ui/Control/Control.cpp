/*
 * Keeps the state of a control in Control_impl and turns it into a node transform once per update.
 * The setters only store values; Animate then combines base, slide, highlight motion and pulse and
 * writes the result to the node, so a change shows at the next update. Groups are doubly linked
 * lists threaded through the members' own Control_impl, and a group deletes whatever is still
 * linked to it when it is destroyed.
 */
#include "Ui/Control/Control.h"

#include <algorithm>
#include <limits>

#include "Win/Os/Exception.h"
#include "Win/Os/Memory.h"

namespace Ostrel::Ui {

namespace {

constexpr float kSlideAcceleration = 100.0f;
constexpr float kSlideFactor = 10.0f;
// The full highlight motion takes about 25 updates.
constexpr float kHighlightStep = 0.04f;
constexpr float kPulseFall = 0.1f;

}  // namespace

struct Control_impl {
    Control_impl(Control& owner, Scene& scene, Visible* parent)
        : owner(owner),
          process(scene.Processes(), {}),
          node(parent != nullptr ? parent : &scene.Layer(0)->Root(), {})
    {
    }

    void LeaveGroup()
    {
        if (group != nullptr)
            group->RemoveMember(owner);
    }

    Control& owner;
    Process process;
    // Controls that were given no id share -1, so FindMember(-1) returns the first of those.
    int id = -1;
    Control* group = nullptr;
    Control* groupPrevious = nullptr;
    Control* groupNext = nullptr;
    Control* firstMember = nullptr;
    Control* lastMember = nullptr;
    int memberCount = 0;
    Visible node;
    // Animate reads this but never writes it, so the animated offsets do not pile up from one
    // update to the next.
    Xfm2 base = IdentityXfm2();

    int slideDelay = 0;
    Matrix<1, 2, float> slideOffset = {0.0f, 0.0f};
    // Value and target start equal at 1, which makes the slide offset count for nothing until
    // SlideFrom is called.
    ApproachValue fade = {1.0f, 1.0f, 0.0f};

    bool moving = false;
    int highlightDelay = 0;
    Matrix<1, 2, float> highlightOffset = {0.0f, 0.0f};
    float highlightAmount = 0.0f;

    float pulse = 0.0f;
    float pulseStrength = 0.0f;

    bool highlighted = false;
    bool enabled = true;
};

Control::Control(Scene& scene, Visible* parent)
    : Object(scene),
      m_body(new (AllocTag{"Control.cpp"}) Control_impl(*this, scene, parent))
{
    // Animate reaches its state through m_body, so the callback is set only once m_body holds the
    // finished Control_impl.
    m_body->process.SetCallback({this, Animate});
}

Control::~Control()
{
    // Leaving first keeps the group's list from pointing at a destroyed control.
    m_body->LeaveGroup();
    // Each deleted member unlinks itself through LeaveGroup in its own destructor, which moves
    // firstMember on and ends the loop. Members must therefore come from new, or be removed before
    // their group goes.
    while (m_body->firstMember != nullptr)
        delete m_body->firstMember;
}

bool Control::HitTest(const Matrix<1, 2, float>&)
{
    return false;
}

void Control::Animate(void* control)
{
    Control_impl& s = *static_cast<Control*>(control)->m_body;
    Xfm2 transform = s.base;
    // While the delay runs the fade stays at 0, so the control waits at the full offset.
    if (s.slideDelay > 0)
        --s.slideDelay;
    else
        ApproachValue::Step(s.fade, kSlideAcceleration, kSlideFactor, std::numeric_limits<float>::max());
    // The offset shrinks as the fade rises: an offset of 200 at a fade of 0.25 still adds 150.
    transform.t.x += s.slideOffset.x * (1.0f - s.fade.value);
    transform.t.y += s.slideOffset.y * (1.0f - s.fade.value);
    if (s.moving) {
        if (s.highlightDelay > 0) {
            --s.highlightDelay;
        } else {
            // Nothing clears moving, so the offset goes on being applied after the amount is
            // capped at 1.
            s.highlightAmount = std::min(1.0f, s.highlightAmount + kHighlightStep);
            transform.t.x += s.highlightOffset.x * s.highlightAmount;
            transform.t.y += s.highlightOffset.y * s.highlightAmount;
        }
    }
    // The fall comes before the use, so Pulse(0.5) gives a scale of 1.45 at the first update, then
    // 1.4, and back to 1 after about ten.
    s.pulse = std::max(0.0f, s.pulse - kPulseFall);
    const float scale = 1.0f + s.pulse * s.pulseStrength;
    // Only the basis is scaled, not the translation, so the node grows about its own origin and
    // stays in place.
    for (auto& row : transform.basis.m)
        for (float& entry : row)
            entry *= scale;
    s.node.SetTransform(transform);
}

Visible& Control::Node()
{
    return m_body->node;
}

void Control::SetParentNode(Visible* parent)
{
    m_body->node.Attach(parent, {});
}

int Control::Id() const
{
    return m_body->id;
}

void Control::SetId(int id)
{
    m_body->id = id;
}

Matrix<1, 2, float>& Control::Position()
{
    // Callers may write through this reference; the node follows at the next Animate.
    return m_body->base.t;
}

void Control::SetPosition(float x, float y)
{
    m_body->base.t = {x, y};
}

void Control::SetTransform(const Xfm2& transform)
{
    m_body->base = transform;
}

const Xfm2& Control::BaseTransform() const
{
    return m_body->base;
}

void Control::SlideFrom(const Matrix<1, 2, float>& offset, int delay)
{
    m_body->slideDelay = delay;
    m_body->slideOffset = offset;
    m_body->fade.value = 0.0f;
    m_body->fade.target = 1.0f;
}

bool Control::HasArrived() const
{
    // SlideFrom sets the value to 0, so this is false from that call, through the delay, until the
    // value has passed 0.8.
    return m_body->fade.target == 1.0f && m_body->fade.value > 0.8f;
}

const ApproachValue& Control::Slide() const
{
    return m_body->fade;
}

void Control::StartHighlightMove(const Matrix<1, 2, float>& offset, int delay)
{
    m_body->moving = true;
    m_body->highlightDelay = delay;
    m_body->highlightOffset = offset;
}

bool Control::IsHighlightDone() const
{
    return m_body->highlightAmount >= 1.0f;
}

void Control::Pulse(float strength)
{
    m_body->pulse = 1.0f;
    m_body->pulseStrength = strength;
}

void Control::SetHighlighted(bool highlighted)
{
    // Animate ignores this flag and the enabled one; derived controls such as Button act on them.
    m_body->highlighted = highlighted;
}

bool Control::IsHighlighted() const
{
    return m_body->highlighted;
}

void Control::SetEnabled(bool enabled)
{
    m_body->enabled = enabled;
}

bool Control::IsEnabled() const
{
    return m_body->enabled;
}

void Control::AddMember(Control& member)
{
    Control_impl& m = *member.m_body;
    if (m.group == this)
        return;
    // A group within itself would delete its members without end.
    for (const Control* group = this; group != nullptr; group = group->m_body->group)
        if (group == &member)
            Throw("Ui::Control::AddMember() - a control cannot be a member of itself or of its own members");
    // The old group is left only after the checks, so a throw leaves both lists as they were.
    m.LeaveGroup();
    m.group = this;
    // New members go to the tail. In an empty list lastMember is null, and the link statement
    // below sets firstMember instead.
    m.groupPrevious = m_body->lastMember;
    m.groupNext = nullptr;
    (m_body->lastMember != nullptr ? m_body->lastMember->m_body->groupNext : m_body->firstMember) = &member;
    m_body->lastMember = &member;
    ++m_body->memberCount;
}

void Control::RemoveMember(Control& member)
{
    // The member is unlinked but not deleted, so its ownership passes back to the caller.
    Control_impl& m = *member.m_body;
    if (m.group != this)
        return;
    (m.groupPrevious != nullptr ? m.groupPrevious->m_body->groupNext : m_body->firstMember) = m.groupNext;
    (m.groupNext != nullptr ? m.groupNext->m_body->groupPrevious : m_body->lastMember) = m.groupPrevious;
    // With the group cleared, a later LeaveGroup does nothing.
    m.group = m.groupPrevious = m.groupNext = nullptr;
    --m_body->memberCount;
}

int Control::MemberCount() const
{
    return m_body->memberCount;
}

int Control::GetMembers(Control** members, int max) const
{
    int count = 0;
    for (Control* member = m_body->firstMember; member != nullptr && count < max; member = member->m_body->groupNext)
        members[count++] = member;
    return count;
}

Control* Control::FindMember(int id) const
{
    for (Control* member = m_body->firstMember; member != nullptr; member = member->m_body->groupNext)
        if (member->m_body->id == id)
            return member;
    return nullptr;
}

Control* Control::Group() const
{
    return m_body->group;
}

}  // namespace Ostrel::Ui
