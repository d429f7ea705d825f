/*
 * Links draw nodes into two separate intrusive lists: the siblings under a parent, which set the
 * drawing order, and the node list of a tree, through which a dying tree lets go of its nodes.
 * Attach sets the tree before the parent because SetTree cuts the parent link when the tree
 * changes. World transforms are recomputed up the parent chain on each call, while a node caches
 * only the inverse of its own local transform.
 */
#include "Ui/Visible/Visible.h"

#include <algorithm>

#include "Win/Os/Memory.h"

namespace Ostrel::Ui {

Visible::Visible() = default;

Visible::Visible(Visible* parent, DrawDelegate delegate)
{
    Attach(parent, delegate);
}

Visible::Visible(Visible* parent, DrawDelegate delegate, const Xfm2& transform)
{
    Attach(parent, delegate);
    SetTransform(transform);
}

Visible::~Visible()
{
    while (m_firstChild != nullptr)
        m_firstChild->LeaveParent();
    // SetTree returns at once for a node in no tree, so the parent link has to be cut separately.
    LeaveParent();
    SetTree(nullptr);
}

void Visible::Attach(Visible* parent, DrawDelegate delegate)
{
    SetTree(parent != nullptr ? parent->m_tree : nullptr);
    SetParent(parent);
    m_delegate = delegate;
}

// Each side patches either the neighbouring sibling or, at an end of the list, the parent's end
// pointer, so an only child leaves both ends null.
void Visible::LeaveParent()
{
    if (m_parent == nullptr)
        return;
    (m_previousSibling != nullptr ? m_previousSibling->m_nextSibling : m_parent->m_firstChild) = m_nextSibling;
    (m_nextSibling != nullptr ? m_nextSibling->m_previousSibling : m_parent->m_lastChild) = m_previousSibling;
    m_parent = m_previousSibling = m_nextSibling = nullptr;
}

void Visible::SetParent(Visible* parent)
{
    if (parent == m_parent)
        return;
    LeaveParent();
    if (parent == nullptr)
        return;
    m_parent = parent;
    m_previousSibling = parent->m_lastChild;
    (parent->m_lastChild != nullptr ? parent->m_lastChild->m_nextSibling : parent->m_firstChild) = this;
    parent->m_lastChild = this;
}

// Moves this node alone; its children keep their own tree and their link to it.
void Visible::SetTree(VisibleTree* tree)
{
    if (tree == m_tree)
        return;
    LeaveParent();
    if (m_tree != nullptr) {
        (m_treePrevious != nullptr ? m_treePrevious->m_treeNext : m_tree->m_first) = m_treeNext;
        (m_treeNext != nullptr ? m_treeNext->m_treePrevious : m_tree->m_last) = m_treePrevious;
        m_treePrevious = m_treeNext = nullptr;
        --m_tree->m_count;
    }
    m_tree = tree;
    if (tree != nullptr) {
        m_treePrevious = tree->m_last;
        (tree->m_last != nullptr ? tree->m_last->m_treeNext : tree->m_first) = this;
        tree->m_last = this;
        ++tree->m_count;
    }
}

void Visible::SetPosition(float x, float y)
{
    Xfm2 transform = m_local;
    transform.t = {x, y};
    SetTransform(transform);
}

void Visible::SetBasis(float a, float b, float c, float d)
{
    Xfm2 transform = m_local;
    transform.basis.m[0][0] = a;
    transform.basis.m[0][1] = b;
    transform.basis.m[1][0] = c;
    transform.basis.m[1][1] = d;
    SetTransform(transform);
}

void Visible::SetTransform(const Xfm2& transform)
{
    if (SameXfm2(transform, m_local))
        return;
    m_local = transform;
    // Descendants need no mark, since each cached inverse covers one node's local transform only.
    m_dirty = true;
}

std::uint32_t Visible::AlphaByte() const
{
    // Written so that NaN gives 0.
    const float alpha = m_alpha > 0.0f ? std::min(m_alpha, 1.0f) : 0.0f;
    return static_cast<std::uint32_t>(alpha * 255.0f);
}

Xfm2 Visible::WorldTransform() const
{
    Xfm2 world = m_local;
    // A node at (10, 0) under a parent scaled by 2 at (5, 5) takes its point (1, 0) to (11, 0),
    // then to (27, 5).
    for (const Visible* node = m_parent; node != nullptr; node = node->m_parent)
        world = MultiplyXfm2(world, node->m_local);
    return world;
}

const Xfm2& Visible::Inverse()
{
    if (m_dirty) {
        m_inverse = InvertXfm2(m_local);
        m_dirty = false;
    }
    return m_inverse;
}

Xfm2 Visible::WorldInverse()
{
    // The world transform applies the node's transform first, so its inverse applies the
    // outermost ancestor's inverse first and the node's last.
    Xfm2 inverse = Inverse();
    for (Visible* node = m_parent; node != nullptr; node = node->m_parent)
        inverse = MultiplyXfm2(node->Inverse(), inverse);
    return inverse;
}

void Visible::DrawSubtree() const
{
    if (m_delegate.function != nullptr)
        m_delegate.function(m_delegate.context);
    // The next link is read after the child has drawn, so a delegate must not relink or destroy
    // nodes of the tree.
    for (const Visible* child = m_firstChild; child != nullptr; child = child->m_nextSibling)
        child->DrawSubtree();
}

VisibleTree::VisibleTree()
{
    m_root.SetTree(this);
}

VisibleTree::~VisibleTree()
{
    m_root.SetTree(nullptr);
    // Each SetTree(nullptr) unlinks the first node and moves m_first on, which ends the loop;
    // nodes left in the list would point at a freed tree.
    while (m_first != nullptr)
        m_first->SetTree(nullptr);
}

Reference<VisibleTree> VisibleTree::Create()
{
    return Reference<VisibleTree>::Adopt(OSTREL_NEW VisibleTree);
}

void ReleaseVisibleTree(VisibleTree* tree)
{
    if (--tree->referenceCount == 0)
        delete tree;
}

}  // namespace Ostrel::Ui
