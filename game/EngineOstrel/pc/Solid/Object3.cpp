/*
 * Keeps one body consistent with the space that holds it: its list links, grid filing, masks,
 * transform and contact pointers. The shape and mask setters store the value, rebuild the
 * effective masks and then update the filing, in that order, because WantsFiling reads those
 * masks. The space pointer is counted but contact and ground pointers are not, so ClearContactsTo
 * must run before an object leaves its space or dies. The integrator works apart from this and
 * turns velocity into an interpolated displacement.
 */
#include "Solid/Object3.h"

#include "Solid/Space3.h"
#include "Win/Os/Memory.h"

namespace Ostrel::Solid {

// timeLeft is the unspent part of the current fixed step, and dv is added once per step opened,
// not once per call. From timeLeft 0, a dt of 0.025 opens two steps and leaves half of the second,
// so half of its displacement shows.
void Integrator::Advance(const Vector3& dv, float dt)
{
    float remaining = dt;
    while (remaining > 0) {
        if (timeLeft == 0) {
            timeLeft = step;
            velocity += dv;
            // The finished step's displacement is banked before the new one replaces it.
            base += stepDisplacement;
            stepDisplacement = velocity * step;
        }
        if (remaining <= timeLeft) {
            timeLeft -= remaining;
            break;
        }
        const float before = remaining;
        remaining -= timeLeft;
        timeLeft = 0;
        // A time so long (or infinite) that a fixed step no longer shortens it would never run out.
        if (!(remaining < before))
            break;
    }
    interpolated = base + stepDisplacement * (1 - timeLeft / step);
}

void Integrator::SetVelocity(const Vector3& v)
{
    velocity = v;
    stepDisplacement = v * step;
    // Solves the last line of Advance for base, so that the new displacement gives the same
    // interpolated position at the current timeLeft.
    base = interpolated - stepDisplacement * (1 - timeLeft / step);
}

Reference<Object3> Object3::Create()
{
    return Reference<Object3>::Adopt(OSTREL_NEW Object3);
}

Reference<Object3> Object3::CreateIn(const Reference<Space3>& space, const Reference<Shape>& shape,
                                     const Xfm<3, float>& xfm)
{
    Object3* object = OSTREL_NEW Object3;
    object->shape = shape;
    object->UpdateEffectiveMasks();
    object->SetBasis(xfm.basis);
    object->position = xfm.t;
    // Joining the space comes last, so the object is filed once, with its shape, masks and
    // position already set.
    object->SetSpace(space);
    return Reference<Object3>::Adopt(object);
}

void Object3::Release(Object3* object)
{
    if (--object->count != 0)
        return;
    object->ClearContactsTo();
    object->SetSpace(nullptr);
    delete object;
}

void Object3::SetSpace(const Reference<Space3>& to)
{
    SetSpace(to.Get());
}

void Object3::SetSpace(Space3* to)
{
    if (to == space)
        return;
    ClearContactsTo();
    if (Space3* old = space) {
        if (cell)
            old->Unfile(*this);
        (prev ? prev->next : old->first) = next;
        (next ? next->prev : old->last) = prev;
        next = prev = nullptr;
        --old->objectCount;
        // Cleared before the release, which may drop the last reference to the old space.
        space = nullptr;
        Space3::Release(old);
    }
    if (to) {
        space = to;
        prev = to->last;
        (prev ? prev->next : to->first) = this;
        to->last = this;
        ++to->objectCount;
        ++to->count;
        UpdateFiling();
    }
}

Reference<Space3> Object3::GetSpace() const
{
    if (!space)
        return {};
    ++space->count;
    return Reference<Space3>::Adopt(space);
}

void Object3::SetEnabled(bool on)
{
    if (enabled == on)
        return;
    enabled = on;
    UpdateFiling();
    if (!on)
        ClearContactsTo();
}

void Object3::SetShape(const Reference<Shape>& to)
{
    if (to.Get() == shape.Get())
        return;
    shape = to;
    UpdateEffectiveMasks();
    UpdateFiling();
    if (cell)
        space->MarkDirty(cell);
}

void Object3::SetCollideMask(std::uint32_t mask)
{
    if (mask == collideMask)
        return;
    collideMask = mask;
    UpdateEffectiveMasks();
    UpdateFiling();
}

void Object3::SetCategoryMask(std::uint32_t mask)
{
    if (mask == categoryMask)
        return;
    categoryMask = mask;
    UpdateEffectiveMasks();
    UpdateFiling();
}

void Object3::SetBasis(const Basis3& to)
{
    if (BasisEqual(to, basis))
        return;
    basis = to;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            transpose.m[i][j] = to.m[j][i];
    // Only a true identity may skip the frame changes; a basis that merely has two unit diagonal
    // entries (a mirror, a scale along z) must not.
    identity = BasisEqual(to, Basis3{}.Identity());
    if (cell)
        space->MarkDirty(cell);
}

void Object3::SetPosition(const Vector3& to)
{
    if (to == position)
        return;
    position = to;
    if (cell) {
        // Marks the cell being left, while cell still names it.
        space->MarkDirty(cell);
        space->Refile(*this);
        // A jump (a respawn, a teleport) must meet what is at its new place, not only what it left.
        space->MarkDirty(cell);
    }
}

void Object3::SetTransform(const Xfm<3, float>& xfm)
{
    SetBasis(xfm.basis);
    SetPosition(xfm.t);
}

void Object3::SetVelocity(const Vector3& v)
{
    // Unlike AddVelocity, this gives up the current step: with no displacement and timeLeft 0, the
    // next Advance opens a fresh step from the present interpolated position.
    integrator.velocity = v;
    integrator.base = integrator.interpolated;
    integrator.stepDisplacement = {0, 0, 0};
    integrator.timeLeft = 0;
}

void Object3::AddVelocity(const Vector3& v)
{
    integrator.SetVelocity(integrator.velocity + v);
}

Reference<Object3> Object3::GetContactObject() const
{
    if (!contact.other)
        return {};
    ++contact.other->count;
    return Reference<Object3>::Adopt(contact.other);
}

void Object3::ClearContactsTo()
{
    if (space)
        for (Object3* o = space->first; o; o = o->next) {
            if (o->contact.other == this) {
                o->contact.other = nullptr;
                o->contact.part = -1;
                o->contact.bits = 0;
                o->contact.normal = {0, 0, 0};
            }
            // groundObject is a separate pointer, so it is tested even when the contact names
            // another object.
            if (o->groundObject == this)
                o->groundObject = nullptr;
        }
    groundObject = nullptr;
    contact.other = nullptr;
    contact.part = -1;
    contact.bits = 0;
    contact.normal = {0, 0, 0};
}

bool Object3::WantsFiling() const
{
    // One nonzero effective mask is enough: an object that hits nothing may still be hit.
    return space && enabled && shape && shape->boundingRadius != 0.0f && (effectiveCollide || effectiveCategory);
}

void Object3::UpdateFiling()
{
    const bool wanted = WantsFiling();
    if (wanted && cell)
        space->Refile(*this);
    else if (wanted)
        space->File(*this);
    else if (cell)
        space->Unfile(*this);
}

void Object3::UpdateEffectiveMasks()
{
    // A bit survives only if object and shape both carry it: 0x6 with 0x3 gives 0x2. Without a
    // shape the object's own masks stand.
    effectiveCollide = shape ? collideMask & shape->collideMask : collideMask;
    effectiveCategory = shape ? categoryMask & shape->categoryMask : categoryMask;
}

}  // namespace Ostrel::Solid
