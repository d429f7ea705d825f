/*
 * Culls a linked list of visibles into a fragment sorter and supplies the draw callbacks for
 * models and delegates. A visible joins or leaves a space through SetSpace, which keeps the list
 * links, the count and the reference in step. Each frame the space walks its list, applies the
 * distance and sphere tests and calls the surviving callbacks, whose static functions cast the
 * user pointer back to the object. Those objects add entries to the sorter, which does the drawing
 * later.
 */
#include "Gfx/Visible/Visible.h"

#include <cmath>

#include "Win/Os/Memory.h"

namespace Ostrel {

void ReleaseSpaceReference(VisibleSpace3* space)
{
    if (--space->referenceCount == 0)
        delete space;
}

Reference<VisibleSpace3> VisibleSpace3::Create()
{
    return Reference<VisibleSpace3>::Adopt(OSTREL_NEW VisibleSpace3);
}

void VisibleSpace3::Append(Visible3& visible)
{
    visible.m_prev = m_last;
    visible.m_next = nullptr;
    (m_last != nullptr ? m_last->m_next : m_first) = &visible;
    m_last = &visible;
    ++m_count;
}

// A missing neighbour means the visible is at that end of the list, so the space's own first or
// last pointer is changed instead. The visible must be in this space.
void VisibleSpace3::Unlink(Visible3& visible)
{
    (visible.m_prev != nullptr ? visible.m_prev->m_next : m_first) = visible.m_next;
    (visible.m_next != nullptr ? visible.m_next->m_prev : m_last) = visible.m_prev;
    visible.m_next = visible.m_prev = nullptr;
    --m_count;
}

void VisibleSpace3::Draw(Reference<FragmentSorter> sorter)
{
    const View& view = sorter->GetView();
    const Xfm<3, float>& camera = view.GetCamera();
    // Row 2 of the basis is the camera's z axis. When it is level, a visible of radius 2 at
    // distance 30 is skipped, while one of radius 12 still gets the sphere test.
    const bool levelCamera = std::fabs(camera.basis.m[2][1]) < kLevelCamera;
    for (Visible3* visible = m_first; visible != nullptr;) {
        // Read before the callback runs, because a visible that leaves the space in its callback
        // has its links cleared.
        Visible3* const next = visible->m_next;
        const Visible3::DrawCallback& callback = visible->m_callback;
        if (callback.function != nullptr &&
            !(levelCamera && visible->m_radius < kLargeRadius &&
              Length(visible->m_transform.t - camera.t) > kFarDistance) &&
            view.TestSphere(visible->m_transform.t, visible->m_radius) != View::kOutside)
            callback.function(callback.user, *sorter);
        visible = next;
    }
}

Visible3::Visible3() = default;

Visible3::Visible3(const Reference<VisibleSpace3>& space, const Xfm<3, float>& transform, float radius,
                   DrawCallback callback)
{
    Reset(space, transform, radius, callback);
}

Visible3::~Visible3()
{
    // Takes the visible out of the list, which would otherwise keep a dangling pointer. This may
    // also drop the last reference and delete the space.
    SetSpace(nullptr);
}

void Visible3::Reset(const Reference<VisibleSpace3>& space, const Xfm<3, float>& transform, float radius,
                     DrawCallback callback)
{
    SetSpace(space);
    m_transform = transform;
    m_radius = radius;
    m_callback = callback;
}

void Visible3::SetSpace(const Reference<VisibleSpace3>& space)
{
    if (m_space == space)
        return;
    // Unlinking must come before the assignment: replacing m_space can release the last reference
    // to the old space and delete it.
    if (m_space)
        m_space->Unlink(*this);
    m_space = space;
    if (m_space)
        m_space->Append(*this);
}

const Xfm<3, float>& Visible3::SetTransform(const Xfm<3, float>& transform)
{
    m_transform = transform;
    // Returns the caller's own argument, not the stored copy, so the reference lives only as long
    // as that argument.
    return transform;
}

VisibleModel::VisibleModel()
{
    // The callback holds this object's address, so a copied callback would draw the original;
    // copying is deleted.
    SetDrawCallback({this, &VisibleModel::DrawModel});
}

VisibleModel::VisibleModel(const Reference<VisibleSpace3>& space, const Reference<Model>& model,
                           const Xfm<3, float>& world, const Xfm<3, float>& placement, std::int32_t tag)
{
    Reset(space, model, world, placement, tag);
}

void VisibleModel::Reset(const Reference<VisibleSpace3>& space, const Reference<Model>& model,
                         const Xfm<3, float>& world, const Xfm<3, float>& placement, std::int32_t tag)
{
    // The radius of 0 is a placeholder. SetTransforms recomputes it with the old model still set,
    // and SetModel then settles it for the new one.
    Visible3::Reset(space, world, 0.0f, {this, &VisibleModel::DrawModel});
    SetTransforms(world, placement);
    SetModel(model);
    m_tag = tag;
}

void VisibleModel::SetTransforms(const Xfm<3, float>& world, const Xfm<3, float>& placement)
{
    SetTransform(world);
    m_localIsIdentity = BasisEqual(world.basis, placement.basis) && world.t == placement.t;
    // The local transform is the placement relative to the world transform, so later moves carry
    // it along. With plain translations, world x = 10 and placement x = 12 give local x = 2;
    // moving the world to 15 draws at 17.
    if (m_localIsIdentity)
        m_local.Identity();
    else
        XfmCompose(m_local, placement, InverseXfm(world));
    UpdateRadius();
}

void VisibleModel::SetModel(const Reference<Model>& model)
{
    m_model = model;
    UpdateRadius();
}

void VisibleModel::UpdateRadius()
{
    const Mesh* mesh = m_model ? m_model->GetMesh()->Get() : nullptr;
    if (mesh == nullptr) {
        SetRadius(0.0f);
        return;
    }
    const float* centre = mesh->GetCenter();
    const Matrix<1, 3, float> local = TransformPoint({centre[0], centre[1], centre[2]}, m_local);
    // The visible's sphere is centred on its position, not on the mesh, so it must reach past the
    // offset centre: a centre at (3, 0, 4) with radius 2 needs 5 + 2 = 7.
    SetRadius(Length(local) + mesh->GetRadius());
}

void VisibleModel::Draw(FragmentSorter& sorter)
{
    if (GetAlpha() == 0.0f || !m_model)
        return;
    // Draw is public and can be called without a space, so it tests the sphere itself; on the way
    // through the space this is a second test.
    if (sorter.GetView().TestSphere(GetTransform().t, GetRadius()) == View::kOutside)
        return;
    // The result goes into a member, not a local, because the sorter still points to it after Draw
    // returns.
    if (m_localIsIdentity)
        m_drawTransform = GetTransform();
    else
        XfmCompose(m_drawTransform, m_local, GetTransform());
    sorter.AddModel(*m_model, m_pose.Get(), m_drawTransform);
}

void VisibleModel::DrawModel(void* user, FragmentSorter& sorter)
{
    static_cast<VisibleModel*>(user)->Draw(sorter);
}

VisibleFunction::VisibleFunction(const Reference<VisibleSpace3>& space, const Xfm<3, float>& transform, float radius,
                                 Delegate delegate)
    : m_delegate(delegate)
{
    Reset(space, transform, radius, {this, &VisibleFunction::DrawFunction});
}

void VisibleFunction::Draw(FragmentSorter& sorter)
{
    if (m_delegate.function == nullptr)
        return;
    // The entry gets its own copy of the delegate, so a later SetDelegate does not alter what was
    // queued. Whatever the user pointer refers to must still last until the entry is drawn.
    void* data = sorter.Add(FragmentSorter::kTranslucent, GetTransform().t, &CallDelegate, sizeof(Delegate));
    *static_cast<Delegate*>(data) = m_delegate;
}

void VisibleFunction::DrawFunction(void* user, FragmentSorter& sorter)
{
    static_cast<VisibleFunction*>(user)->Draw(sorter);
}

void VisibleFunction::CallDelegate(const View& view, void* data)
{
    // Reads the copy made in Draw; the VisibleFunction itself is not touched here.
    const Delegate& delegate = *static_cast<const Delegate*>(data);
    delegate.function(delegate.user, view);
}

}  // namespace Ostrel
