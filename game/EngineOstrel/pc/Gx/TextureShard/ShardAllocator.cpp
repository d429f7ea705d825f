/*
 * Hands out square blocks of a page from a quadtree whose nodes live in one array and refer to
 * each other by index. Unused nodes wait in a pool, and free blocks in one list per level.
 * Allocate splits a larger block on the way down, and Free merges on the way up. A node's next and
 * previous change meaning with its state, so it must leave its free list before it is split or
 * pooled.
 */
#include "Gx/TextureShard/ShardAllocator.h"

namespace Ostrel {

ShardAllocator::ShardAllocator() : m_nodes(kInitialNodes, Node{})
{
    // Linked from the top down, so the lowest index is handed out first.
    for (std::uint32_t node = kInitialNodes - 1; node > 0; --node)
        ReturnToPool(node);
    const std::uint32_t root = TakeFromPool();
    m_nodes[root].level = kLevels - 1;
    Push(root);
}

std::uint32_t ShardAllocator::TakeFromPool()
{
    if (m_pool == 0) {
        const auto size = static_cast<std::uint32_t>(m_nodes.size());
        // Doubling moves the array, so references to nodes do not survive this call, while indices
        // do.
        m_nodes.resize(size * 2, Node{});
        for (std::uint32_t node = size * 2 - 1; node >= size; --node)
            ReturnToPool(node);
    }
    const std::uint32_t node = m_pool;
    m_pool = m_nodes[node].next;
    m_nodes[node] = Node{};
    return node;
}

void ShardAllocator::ReturnToPool(std::uint32_t node)
{
    m_nodes[node] = Node{};
    m_nodes[node].next = m_pool;
    m_pool = node;
}

void ShardAllocator::Push(std::uint32_t node)
{
    Node& n = m_nodes[node];
    std::uint32_t& head = m_heads[n.level];
    n.state = kFree;
    n.previous = 0;
    n.next = head;
    if (head != 0)
        m_nodes[head].previous = node;
    head = node;
}

// Relies on the node's level still being the one it was pushed with, since that finds the list
// head.
void ShardAllocator::Remove(std::uint32_t node)
{
    Node& n = m_nodes[node];
    if (n.previous != 0)
        m_nodes[n.previous].next = n.next;
    else
        m_heads[n.level] = n.next;
    if (n.next != 0)
        m_nodes[n.next].previous = n.previous;
    n.next = n.previous = 0;
}

// Called when a free child becomes used or split. The root has no parent, so nothing is counted
// for it.
void ShardAllocator::ParentLosesFreeChild(std::uint32_t node)
{
    if (const std::uint32_t parent = m_nodes[node].parent; parent != 0)
        --m_nodes[parent].next;
}

std::uint32_t ShardAllocator::Allocate(unsigned level)
{
    if (level >= kLevels)
        return 0;
    unsigned i = level;
    // Finds the smallest free block that is large enough.
    while (i < kLevels && m_heads[i] == 0)
        ++i;
    if (i == kLevels)
        return 0;
    std::uint32_t node = m_heads[i];
    Remove(node);
    // Each pass splits the block and goes on with its first child. Allocating level 9 from a new
    // page splits node 1 into 2 to 5 at level 10, then node 2 into 6 to 9 at level 9, and returns
    // 6.
    for (; i > level; --i) {
        {
            Node& n = m_nodes[node];
            n.state = kSplit;
            // Counts all four children as free, though the first is never pushed; it is taken off
            // again when that child is split or marked used.
            n.next = 4;
            n.previous = 0;
        }
        ParentLosesFreeChild(node);
        std::uint32_t children[4];
        for (unsigned d = 0; d < 4; ++d) {
            // Taking from the pool may grow the array, so nothing holds a node across it.
            children[d] = TakeFromPool();
            const Node& parent = m_nodes[node];
            Node& child = m_nodes[children[d]];
            const unsigned half = 1u << (i - 1);
            child.level = static_cast<std::uint8_t>(i - 1);
            child.parent = node;
            // Bit 0 of d selects the right half and bit 1 the lower half. A level 11 block at (0,
            // 0) gives children at (0, 0), (1024, 0), (0, 1024) and (1024, 1024).
            child.x = static_cast<std::uint16_t>(parent.x + (d & 1) * half);
            child.y = static_cast<std::uint16_t>(parent.y + (d / 2) * half);
        }
        m_nodes[node].previous = children[0];
        for (unsigned d = 0; d < 3; ++d)
            m_nodes[children[d]].sibling = children[d + 1];
        // Pushed in reverse, so that child 1 ends up at the head and is handed out next.
        for (unsigned d = 3; d >= 1; --d)
            Push(children[d]);
        node = children[0];
    }
    m_nodes[node].state = kUsed;
    ParentLosesFreeChild(node);
    return node;
}

void ShardAllocator::Free(std::uint32_t node)
{
    for (;;) {
        Push(node);
        const std::uint32_t parent = m_nodes[node].parent;
        if (parent == 0)
            return;
        Node& p = m_nodes[parent];
        // A parent with a used or split child stays below 4, which ends the merging.
        if (++p.next != 4)
            return;
        for (std::uint32_t child = p.previous; child != 0;) {
            // Read first, because ReturnToPool wipes the node.
            const std::uint32_t sibling = m_nodes[child].sibling;
            Remove(child);
            ReturnToPool(child);
            child = sibling;
        }
        node = parent;
    }
}

std::vector<std::uint32_t> ShardAllocator::FreeList(unsigned level) const
{
    std::vector<std::uint32_t> list;
    for (std::uint32_t node = m_heads[level]; node != 0; node = m_nodes[node].next)
        list.push_back(node);
    return list;
}

}  // namespace Ostrel
