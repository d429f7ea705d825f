#pragma once
// Things drawn in the 3-D world (Ostrel::Visible3: a world transform, a bounding sphere centred
// at its position and a draw callback) and the per-level list that culls them into a frame's
// fragment sorter (Ostrel::VisibleSpace3). Two kinds come ready: Ostrel::VisibleModel draws a
// model, posed or rigid; Ostrel::VisibleFunction adds one translucent entry that a delegate
// draws with the frame's view. Every visible in a space holds a reference to it, so a space
// outlives its visibles. Game thread only: counts are plain.

#include <cstdint>

#include "Gfx/FragmentSorter/FragmentSorter.h"
#include "Gfx/Model/Model.h"
#include "Gfx/Rig/Pose.h"
#include "Gfx/View/View.h"
#include "Ostrel/core/Counted.h"
#include "Ostrel/core/Reference.h"
#include "Win/Math/Xfm.h"

namespace Ostrel {

class Visible3;
class VisibleSpace3;

// Deletes the space with its last reference.
void ReleaseSpaceReference(VisibleSpace3* space);

template <>
struct ReferenceCounting<VisibleSpace3> {
    static void Add(VisibleSpace3* space) { AddRefCounted(space); }
    static void Release(VisibleSpace3* space) { ReleaseSpaceReference(space); }
};

class VisibleSpace3 : public PlainCounted {
public:
    // Past this distance from a camera that looks roughly level (its z axis's y component below
    // kLevelCamera in size), a visible with a radius below kLargeRadius is not drawn.
    static constexpr float kFarDistance = 25.0f;
    static constexpr float kLargeRadius = 10.0f;
    static constexpr float kLevelCamera = 0.5f;

    // An empty space with the creator's reference.
    static Reference<VisibleSpace3> Create();

    // Offers each visible with a draw function, in the order they joined, to the sorter when it
    // passes the distance rule and its sphere is not outside the sorter's view. A draw callback
    // may take its own visible out of the space; it must leave the others.
    void Draw(Reference<FragmentSorter> sorter);

    std::uint32_t VisibleCount() const { return m_count; }
    std::uint32_t ReferenceCount() const { return referenceCount; }
    const Visible3* First() const { return m_first; }

    VisibleSpace3(const VisibleSpace3&) = delete;
    VisibleSpace3& operator=(const VisibleSpace3&) = delete;

private:
    friend class Visible3;
    VisibleSpace3() = default;

    void Append(Visible3& visible);
    void Unlink(Visible3& visible);

    std::uint32_t m_count = 0;
    Visible3* m_first = nullptr;
    Visible3* m_last = nullptr;
};

class Visible3 {
public:
    struct DrawCallback {
        void* user = nullptr;
        // Adds what the visible draws to the sorter; null: the visible is never drawn.
        void (*function)(void* user, FragmentSorter& sorter) = nullptr;
    };

    // In no space, identity transform, radius 0, colour 0xFFFFFF, alpha 1, no draw callback.
    Visible3();
    // As above with these values, at the end of the space when there is one.
    Visible3(const Reference<VisibleSpace3>& space, const Xfm<3, float>& transform, float radius,
             DrawCallback callback);
    ~Visible3();
    Visible3(const Visible3&) = delete;
    Visible3& operator=(const Visible3&) = delete;

    // SetSpace, then the transform, radius and callback replaced.
    void Reset(const Reference<VisibleSpace3>& space, const Xfm<3, float>& transform, float radius,
               DrawCallback callback);
    // Moves the visible to the end of another space (null: out of any). The space it is in already
    // keeps it where it is.
    void SetSpace(const Reference<VisibleSpace3>& space);

    // None of the setters recomputes a visible model's radius.
    const Xfm<3, float>& SetTransform(const Xfm<3, float>& transform);
    void SetBasis(const Matrix<3, 3, float>& basis) { m_transform.basis = basis; }
    void SetPosition(const Matrix<1, 3, float>& position) { m_transform.t = position; }
    void SetRadius(float radius) { m_radius = radius; }
    void SetColour(std::uint32_t colour) { m_colour = colour; }
    // A visible model with alpha exactly 0 draws nothing.
    void SetAlpha(float alpha) { m_alpha = alpha; }
    void SetDrawCallback(DrawCallback callback) { m_callback = callback; }

    const Xfm<3, float>& GetTransform() const { return m_transform; }
    float GetRadius() const { return m_radius; }
    std::uint32_t GetColour() const { return m_colour; }
    float GetAlpha() const { return m_alpha; }
    const DrawCallback& GetDrawCallback() const { return m_callback; }
    VisibleSpace3* Space() const { return m_space.Get(); }
    const Visible3* Next() const { return m_next; }

private:
    friend class VisibleSpace3;

    Reference<VisibleSpace3> m_space;
    Visible3* m_next = nullptr;
    Visible3* m_prev = nullptr;
    Xfm<3, float> m_transform = Xfm<3, float>().Identity();
    float m_radius = 0;
    std::uint32_t m_colour = 0xFFFFFF;
    float m_alpha = 1.0f;
    DrawCallback m_callback;
};

// A model drawn where its visible is, after a local transform. Its radius covers the mesh's
// bounding sphere through the local transform; neither basis's scale enters it. The sorter keeps
// a pointer to the transform it drew with until it flushes: a visible model is drawn at most once
// into a frame and lives until that frame's flush.
class VisibleModel : public Visible3 {
public:
    // The default visible with no model, identity local transform, tag 0, no pose, and its own
    // model draw as the draw callback.
    VisibleModel();
    // At the end of the space, drawn at the placement until the visible moves.
    VisibleModel(const Reference<VisibleSpace3>& space, const Reference<Model>& model, const Xfm<3, float>& world,
                 const Xfm<3, float>& placement, std::int32_t tag = 0);
    VisibleModel(const VisibleModel&) = delete;
    VisibleModel& operator=(const VisibleModel&) = delete;

    // As the constructor, on this object; the pose stays.
    void Reset(const Reference<VisibleSpace3>& space, const Reference<Model>& model, const Xfm<3, float>& world,
               const Xfm<3, float>& placement, std::int32_t tag = 0);
    // The world transform, and the local transform that takes it to the placement (the identity
    // when both are exactly equal); then the radius.
    void SetTransforms(const Xfm<3, float>& world, const Xfm<3, float>& placement);
    void SetModel(const Reference<Model>& model);
    // Null draws the model rigid, as does a pose on a model without a skin.
    void SetPose(const Reference<Pose>& pose) { m_pose = pose; }
    void UpdateRadius();

    const Reference<Model>& GetModel() const { return m_model; }
    const Reference<Pose>& GetPose() const { return m_pose; }
    const Xfm<3, float>& GetLocalTransform() const { return m_local; }
    bool IsLocalIdentity() const { return m_localIsIdentity; }
    std::int32_t GetTag() const { return m_tag; }
    const Xfm<3, float>& GetDrawTransform() const { return m_drawTransform; }

    // Adds the model's fragments unless alpha is 0, there is no model, or the sphere is outside
    // the sorter's view.
    void Draw(FragmentSorter& sorter);

private:
    static void DrawModel(void* user, FragmentSorter& sorter);

    Reference<Model> m_model;
    Xfm<3, float> m_local = Xfm<3, float>().Identity();
    bool m_localIsIdentity = true;
    std::int32_t m_tag = 0;
    Reference<Pose> m_pose;
    Xfm<3, float> m_drawTransform = Xfm<3, float>().Identity();
};

// One translucent entry at the visible's position, drawn by the delegate with the frame's view
// (particle emitters, blob shadows).
class VisibleFunction : public Visible3 {
public:
    struct Delegate {
        void* user = nullptr;
        // Null: nothing is added.
        void (*function)(void* user, const View& view) = nullptr;
    };

    VisibleFunction(const Reference<VisibleSpace3>& space, const Xfm<3, float>& transform, float radius,
                    Delegate delegate);
    VisibleFunction(const VisibleFunction&) = delete;
    VisibleFunction& operator=(const VisibleFunction&) = delete;

    void SetDelegate(Delegate delegate) { m_delegate = delegate; }
    const Delegate& GetDelegate() const { return m_delegate; }

    // The space has tested the sphere already.
    void Draw(FragmentSorter& sorter);

private:
    static void DrawFunction(void* user, FragmentSorter& sorter);
    static void CallDelegate(const View& view, void* data);

    Delegate m_delegate;
};

}  // namespace Ostrel
