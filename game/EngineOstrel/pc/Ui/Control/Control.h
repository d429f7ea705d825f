#pragma once
// Controls: the UI objects that menus are built from. A control owns a visible node and a
// per-frame process (in its scene's process space) that animates the node from the control's
// base transform: a slide-in from an offset, a highlight motion toward an offset, and a short
// scale pulse. A control can group others: its members are owned by it, listed in the order
// they were added, and deleted with it. The toolkit routes no input; screens move the
// highlight, read the pad and hit-test controls themselves.

#include <cstdint>
#include <memory>

#include "Ui/Control/ApproachValue.h"
#include "Ui/Scene/Scene.h"
#include "Ui/Visible/Visible.h"

namespace Ostrel::Ui {

struct Control_impl;

class Control : public Object {
public:
    // The node goes under the parent, or under layer 0's root of the scene without one.
    Control(Scene& scene, Visible* parent);
    // Leaves its group, deletes its members, then goes with its node and process.
    ~Control() override;

    // A point in UI space; false for a plain control.
    virtual bool HitTest(const Matrix<1, 2, float>& point);

    Visible& Node();
    // Re-attaches the node, without a delegate (out of every tree for null).
    void SetParentNode(Visible* parent);

    int Id() const;
    void SetId(int id);

    // The base translation.
    Matrix<1, 2, float>& Position();
    void SetPosition(float x, float y);
    void SetTransform(const Xfm2& transform);
    const Xfm2& BaseTransform() const;

    // Starts at base + offset after `delay` updates and glides home.
    void SlideFrom(const Matrix<1, 2, float>& offset, int delay);
    // The slide's target is 1 and its value above 0.8 (so a control that never slid has arrived).
    bool HasArrived() const;
    const ApproachValue& Slide() const;

    // Moves by the offset, 0.04 of it per update after `delay` updates. The amount moved so
    // far is kept: a new motion starts from it.
    void StartHighlightMove(const Matrix<1, 2, float>& offset, int delay);
    bool IsHighlightDone() const;

    // Scales the node by 1 + pulse x strength, the pulse falling from 1 by 0.1 an update.
    void Pulse(float strength);

    void SetHighlighted(bool highlighted);
    bool IsHighlighted() const;
    void SetEnabled(bool enabled);
    bool IsEnabled() const;

    // Adding a member of another group moves it here; adding a member again does nothing.
    // Throws for the control itself or one of the groups it is in.
    void AddMember(Control& member);
    // Does nothing for a control that is not a member.
    void RemoveMember(Control& member);
    int MemberCount() const;
    // Copies up to max members in order; returns how many.
    int GetMembers(Control** members, int max) const;
    // The first member with the id, or null.
    Control* FindMember(int id) const;
    Control* Group() const;

private:
    static void Animate(void* control);

    std::unique_ptr<Control_impl> m_body;
};

}  // namespace Ostrel::Ui
