#pragma once
// Draw trees of the user interface. A visible is a node with a local 2-D transform, a colour,
// an alpha and an optional draw delegate; a tree keeps the list of its nodes and a root. Drawing
// a tree calls the root's delegate, then draws each child subtree in child order, depth first,
// so later children draw over earlier ones. Nodes are owned by whatever embeds them (controls,
// text and image holders); a node may outlive its parent or its tree as an orphan, which is not
// drawn. Game thread only: counts are plain.

#include <cstdint>

#include "Ostrel/core/Counted.h"
#include "Ostrel/core/Reference.h"
#include "Ui/Visible/Xfm2.h"

namespace Ostrel::Ui {

struct DrawDelegate {
    void* context = nullptr;
    void (*function)(void* context) = nullptr;
};

class VisibleTree;

class Visible {
public:
    // A free node: no tree, no parent, no delegate, identity transform, white, alpha 1.
    Visible();
    // Attached under the parent (free for a null parent), then given the local transform.
    Visible(Visible* parent, DrawDelegate delegate);
    Visible(Visible* parent, DrawDelegate delegate, const Xfm2& transform);
    // Children are left parentless (in their tree, not drawn); the node leaves its parent and tree.
    virtual ~Visible();
    Visible(const Visible&) = delete;
    Visible& operator=(const Visible&) = delete;

    // Moves the node into the parent's tree (out of any tree for a null parent), then, when the
    // parent differs, to the end of the parent's children; then sets the delegate.
    void Attach(Visible* parent, DrawDelegate delegate);
    // To the end of another node's children (or to none) without changing trees; the same
    // parent keeps the node's place.
    void SetParent(Visible* parent);
    // Into another tree's node list; a node that changes trees leaves its parent first.
    void SetTree(VisibleTree* tree);
    void SetDelegate(DrawDelegate delegate) { m_delegate = delegate; }

    // Only a real change invalidates the cached inverse.
    void SetPosition(float x, float y);
    void SetBasis(float a, float b, float c, float d);
    void SetTransform(const Xfm2& transform);
    const Xfm2& Transform() const { return m_local; }

    std::uint32_t Color() const { return m_colour; }
    void SetColor(std::uint32_t colour) { m_colour = colour; }
    float Alpha() const { return m_alpha; }
    void SetAlpha(float alpha) { m_alpha = alpha; }
    // Alpha x 255 truncated, the alpha taken within 0 to 1.
    std::uint32_t AlphaByte() const;

    // From the node to UI space: the local transform, then each ancestor's, nearest first.
    Xfm2 WorldTransform() const;
    // From UI space to the node, built from the nodes' cached inverses.
    Xfm2 WorldInverse();
    // Whether the cached inverse waits to be recomputed.
    bool InverseDirty() const { return m_dirty; }

    // The delegate, then the children's subtrees in order.
    void DrawSubtree() const;

    VisibleTree* Tree() const { return m_tree; }
    Visible* Parent() const { return m_parent; }
    Visible* FirstChild() const { return m_firstChild; }
    Visible* NextSibling() const { return m_nextSibling; }

private:
    friend class VisibleTree;

    void LeaveParent();
    const Xfm2& Inverse();

    VisibleTree* m_tree = nullptr;
    Visible* m_treePrevious = nullptr;
    Visible* m_treeNext = nullptr;
    Visible* m_parent = nullptr;
    Visible* m_previousSibling = nullptr;
    Visible* m_nextSibling = nullptr;
    Visible* m_firstChild = nullptr;
    Visible* m_lastChild = nullptr;
    DrawDelegate m_delegate;
    Xfm2 m_local = IdentityXfm2();
    bool m_dirty = true;
    Xfm2 m_inverse = IdentityXfm2();
    std::uint32_t m_colour = 0xFFFFFF;
    float m_alpha = 1.0f;
};

void ReleaseVisibleTree(VisibleTree* tree);

}  // namespace Ostrel::Ui

namespace Ostrel {

template <>
struct ReferenceCounting<Ui::VisibleTree> {
    static void Add(Ui::VisibleTree* tree) { AddRefCounted(tree); }
    static void Release(Ui::VisibleTree* tree) { Ui::ReleaseVisibleTree(tree); }
};

}  // namespace Ostrel

namespace Ostrel::Ui {

class VisibleTree : public PlainCounted {
public:
    // A tree with its root and the creator's reference.
    static Reference<VisibleTree> Create();
    // The last reference destroys the root and frees the tree; nodes still in it become free.
    static void Release(VisibleTree* tree) { ReleaseVisibleTree(tree); }

    void Draw() const { m_root.DrawSubtree(); }
    Visible& Root() { return m_root; }
    std::uint32_t NodeCount() const { return m_count; }
    std::uint32_t ReferenceCount() const { return referenceCount; }

    VisibleTree(const VisibleTree&) = delete;
    VisibleTree& operator=(const VisibleTree&) = delete;

private:
    friend class Visible;
    friend void ReleaseVisibleTree(VisibleTree* tree);
    VisibleTree();
    ~VisibleTree();

    Visible* m_first = nullptr;
    Visible* m_last = nullptr;
    std::uint32_t m_count = 0;
    Visible m_root;
};

}  // namespace Ostrel::Ui
