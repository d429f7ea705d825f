/*
 * Collects draws for one view and runs them in depth order. SetView comes first, as it empties the
 * lists and sets the plane that depths are measured from; the Add functions then file entries, and
 * Flush draws the opaque list followed by the translucent one and empties both. Each entry pairs a
 * draw function with a block of data in a shared scratch buffer. That data holds plain pointers
 * without references, so transforms, fragments, skins and poses must live until Flush.
 */
#include "Gfx/FragmentSorter/FragmentSorter.h"

#include <algorithm>

#include "Gx/Lighting/Lighting.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Memory.h"

namespace Ostrel {

namespace {

constexpr AllocTag kTag{"FragmentSorter"};

// Makes a counted reference from a plain pointer. The count is raised first because the adopted
// reference gives one up when it is destroyed.
template <class T>
Reference<T> Hold(T* object)
{
    if (object != nullptr)
        ReferenceCounting<T>::Add(object);
    return Reference<T>::Adopt(object);
}

}  // namespace

void ReferenceCounting<FragmentSorter>::Release(FragmentSorter* sorter)
{
    FragmentSorter::Release(sorter);
}

// All storage is allocated here at its final size; adding entries never grows it but throws when
// it is full.
FragmentSorter::FragmentSorter(std::uint32_t opaqueCapacity, std::uint32_t translucentCapacity,
                               std::size_t scratchBytes)
    : m_scratchSize(scratchBytes),
      m_scratch(new (kTag) std::byte[scratchBytes])
{
    m_lists[kOpaque].capacity = opaqueCapacity;
    m_lists[kOpaque].entries.reset(new (kTag) Fragment[opaqueCapacity]);
    m_lists[kTranslucent].capacity = translucentCapacity;
    m_lists[kTranslucent].entries.reset(new (kTag) Fragment[translucentCapacity]);
}

FragmentSorter::~FragmentSorter() = default;

Reference<FragmentSorter> FragmentSorter::Create(std::uint32_t opaqueCapacity, std::uint32_t translucentCapacity,
                                                 std::size_t scratchBytes)
{
    return Reference<FragmentSorter>::Adopt(new (kTag)
                                                FragmentSorter(opaqueCapacity, translucentCapacity, scratchBytes));
}

void FragmentSorter::Release(FragmentSorter* sorter)
{
    if (--sorter->referenceCount == 0)
        delete sorter;
}

// Only resets the counters, so the buffers are reused, and data pointers handed out earlier will
// be overwritten by new entries.
void FragmentSorter::Clear()
{
    m_lists[kOpaque].count = 0;
    m_lists[kTranslucent].count = 0;
    m_scratchTop = 0;
}

void FragmentSorter::SetView(const View& view)
{
    // Depths already stored were measured for the former view and could not be compared with new
    // ones.
    Clear();
    m_view = view;
    m_view.Update();
    const Xfm<3, float>& camera = m_view.GetCamera();
    const Matrix<1, 3, float> back{camera.basis.m[2][0], camera.basis.m[2][1], camera.basis.m[2][2]};
    // Depth grows along the viewing direction. With the camera at (0, 0, 10) and a back axis of
    // (0, 0, 1), the distance is -10, and a point at z = 4 gets depth -4 + 10 = 6.
    m_depthNormal = -back;
    m_depthDistance = Dot(m_depthNormal, camera.t);
}

// Returns uninitialised scratch space that the caller must fill before Flush. Both limits are
// checked before anything changes, so a throw leaves the lists as they were.
void* FragmentSorter::Add(List list, const Matrix<1, 3, float>& position, DrawFunction draw, std::size_t dataBytes)
{
    EntryList& entries = m_lists[list];
    if (entries.count == entries.capacity)
        ThrowFormat("FragmentSorter: the %s list is full (%u entries)", list == kOpaque ? "opaque" : "translucent",
                    entries.capacity);
    // Rounds up to keep the next entry's data aligned; with an alignment of 16, a request for 20
    // bytes would take 32.
    const std::size_t rounded = (dataBytes + kDataAlignment - 1) / kDataAlignment * kDataAlignment;
    // Compares with the space left, which cannot go below zero because the top never passes the
    // size.
    if (rounded > m_scratchSize - m_scratchTop)
        ThrowFormat("FragmentSorter: %u bytes of entry data do not fit in the scratch buffer (%u of %u bytes used)",
                    unsigned(dataBytes), unsigned(m_scratchTop), unsigned(m_scratchSize));
    void* data = m_scratch.get() + m_scratchTop;
    m_scratchTop += rounded;
    entries.entries[entries.count++] = {Dot(m_depthNormal, position) - m_depthDistance, draw, data};
    return data;
}

// The fragment's centre, moved by the model transform, stands for the whole fragment in sorting.
void* FragmentSorter::AddDraw(const BoundFragment& fragment, const Xfm<3, float>& transform, DrawFunction draw,
                              std::size_t dataBytes)
{
    const float* centre = fragment.GetCenter();
    const Matrix<1, 3, float> position = TransformPoint({centre[0], centre[1], centre[2]}, transform);
    return Add(fragment.IsTranslucent() ? kTranslucent : kOpaque, position, draw, dataBytes);
}

// Stores the address of the transform, not a copy, so a temporary must not be passed.
void FragmentSorter::AddFragment(BoundFragment& fragment, const Xfm<3, float>& transform)
{
    void* data = AddDraw(fragment, transform, &DrawFragment, sizeof(RigidData));
    *static_cast<RigidData*>(data) = {&transform, &fragment};
}

void FragmentSorter::AddModel(const Model& model, Pose* pose, const Xfm<3, float>& transform)
{
    BoundSkin* skin = model.GetSkin()->Get();
    for (std::uint32_t f = 0; f < model.GetFragmentCount(); ++f) {
        BoundFragment& fragment = **model.GetFragment(int(f));
        // A model lacking a pose or a skin is drawn rigid.
        if (pose == nullptr || skin == nullptr) {
            AddFragment(fragment, transform);
            continue;
        }
        void* data = AddDraw(fragment, transform, &DrawSkinnedFragment, sizeof(SkinnedData));
        *static_cast<SkinnedData*>(data) = {&transform, &fragment, skin, pose};
    }
}

void FragmentSorter::DrawFragment(const View&, void* data)
{
    const RigidData& entry = *static_cast<const RigidData*>(data);
    GfxSubsystem::SetModelTransform(*entry.transform);
    entry.fragment->Draw();
}

void FragmentSorter::DrawSkinnedFragment(const View&, void* data)
{
    const SkinnedData& entry = *static_cast<const SkinnedData*>(data);
    GfxSubsystem::SetModelTransform(*entry.transform);
    // DrawSkinned takes counted references while the entry has plain pointers; these locals keep
    // both objects alive during the call.
    const Reference<BoundSkin> skin = Hold(entry.skin);
    const Reference<Pose> pose = Hold(entry.pose);
    entry.fragment->DrawSkinned(skin, pose);
}

void FragmentSorter::DrawList(List list)
{
    EntryList& entries = m_lists[list];
    Fragment* const first = entries.entries.get();
    Fragment* const last = first + entries.count;
    // Opaque entries go near to far, so that the depth test can reject hidden pixels early.
    // Translucent ones go far to near, because blending needs what lies behind to be drawn
    // already. Entries of equal depth have no fixed order.
    if (list == kOpaque)
        std::sort(first, last, [](const Fragment& a, const Fragment& b) { return a.depth < b.depth; });
    else
        std::sort(first, last, [](const Fragment& a, const Fragment& b) { return a.depth > b.depth; });
    for (Fragment* entry = first; entry != last; ++entry)
        entry->draw(m_view, entry->data);
}

void FragmentSorter::Flush()
{
    // Empties the sorter even when a draw function throws, so stale pointers are not drawn by the
    // next Flush.
    struct ClearOnExit {
        FragmentSorter& sorter;
        ~ClearOnExit() { sorter.Clear(); }
    } clear{*this};
    DrawList(kOpaque);
    DrawList(kTranslucent);
}

}  // namespace Ostrel
