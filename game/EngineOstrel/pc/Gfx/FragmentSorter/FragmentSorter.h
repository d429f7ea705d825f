#pragma once
// One frame's model fragments ordered by depth before they are drawn: opaque fragments nearest
// first, then translucent ones farthest first. Each frame starts with SetView, scene code adds
// what survives its culling against the sorter's view, and Flush calls every entry's draw
// function in that order and empties the sorter again. Entries and their data live in arrays
// and a scratch buffer sized at creation, so a frame allocates nothing; whatever an entry's data
// points to must live until the flush. Game thread only: the count is plain.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Gfx/Fragment/BoundFragment.h"
#include "Gfx/Model/Model.h"
#include "Gfx/Rig/Pose.h"
#include "Gfx/View/View.h"
#include "Ostrel/core/Counted.h"
#include "Ostrel/core/Reference.h"
#include "Win/Math/Xfm.h"

namespace Ostrel {

class FragmentSorter;

template <>
struct ReferenceCounting<FragmentSorter> {
    static void Add(FragmentSorter* sorter) { AddRefCounted(sorter); }
    static void Release(FragmentSorter* sorter);
};

class FragmentSorter : public PlainCounted {
public:
    enum List { kOpaque = 0, kTranslucent = 1 };
    using DrawFunction = void (*)(const View& view, void* data);

    struct Fragment {
        float depth;
        DrawFunction draw;
        void* data;
    };

    // Data of the entries AddFragment and AddModel make; the pointers are not counted.
    struct RigidData {
        const Xfm<3, float>* transform;
        BoundFragment* fragment;
    };
    struct SkinnedData {
        const Xfm<3, float>* transform;
        BoundFragment* fragment;
        BoundSkin* skin;
        Pose* pose;
    };
    // Scratch data is handed out in multiples of this, so every entry's data is aligned for the
    // pointers and floats it holds.
    static constexpr std::size_t kDataAlignment = alignof(std::max_align_t);

    // A sorter for up to the given number of opaque and translucent entries a frame, and the
    // bytes of entry data they may take between them.
    static Reference<FragmentSorter> Create(std::uint32_t opaqueCapacity, std::uint32_t translucentCapacity,
                                            std::size_t scratchBytes);
    // Drops one reference; the last one frees the sorter.
    static void Release(FragmentSorter* sorter);

    // Starts a frame: both lists and the scratch empty, the view copied and updated, and the depth
    // plane put through the camera, facing where it looks (its -z axis).
    void SetView(const View& view);
    const View& GetView() const { return m_view; }

    // An entry at the end of the list, keyed by the position's distance in front of the camera
    // plane, with `dataBytes` of scratch for the caller to fill. A full list or scratch throws
    // Ostrel::Exception and adds nothing.
    void* Add(List list, const Matrix<1, 3, float>& position, DrawFunction draw, std::size_t dataBytes);
    // The fragment in the list of its translucency, at its centre through the transform, drawn
    // rigid with the transform.
    void AddFragment(BoundFragment& fragment, const Xfm<3, float>& transform);
    // Every fragment of the model, as AddFragment; skinned by the pose when there is one and the
    // model has a skin, rigid otherwise (as the model's own posed draw does).
    void AddModel(const Model& model, Pose* pose, const Xfm<3, float>& transform);

    // Sets the thread's model transform to the entry's, then draws the fragment (rigid or
    // skinned, the skin and pose held for the call).
    static void DrawFragment(const View& view, void* data);
    static void DrawSkinnedFragment(const View& view, void* data);

    // Draws the opaque list nearest first, then the translucent list farthest first, then empties
    // both lists and the scratch. Entries of equal depth are drawn in no defined order. The lists
    // are emptied even when a draw function throws.
    void Flush();

    std::uint32_t Count(List list) const { return m_lists[list].count; }
    std::uint32_t Capacity(List list) const { return m_lists[list].capacity; }
    std::size_t ScratchUsed() const { return m_scratchTop; }
    std::size_t ScratchSize() const { return m_scratchSize; }
    std::uint32_t ReferenceCount() const { return referenceCount; }

    FragmentSorter(const FragmentSorter&) = delete;
    FragmentSorter& operator=(const FragmentSorter&) = delete;

private:
    struct EntryList {
        std::uint32_t count = 0;
        std::uint32_t capacity = 0;
        std::unique_ptr<Fragment[]> entries;
    };

    FragmentSorter(std::uint32_t opaqueCapacity, std::uint32_t translucentCapacity, std::size_t scratchBytes);
    ~FragmentSorter();

    void Clear();
    void* AddDraw(const BoundFragment& fragment, const Xfm<3, float>& transform, DrawFunction draw,
                  std::size_t dataBytes);
    void DrawList(List list);

    std::size_t m_scratchSize;
    std::unique_ptr<std::byte[]> m_scratch;
    std::size_t m_scratchTop = 0;
    View m_view;
    Matrix<1, 3, float> m_depthNormal{0, 0, 1};
    float m_depthDistance = 0;
    EntryList m_lists[2];
};

}  // namespace Ostrel
