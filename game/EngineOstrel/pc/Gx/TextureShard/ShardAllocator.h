#pragma once
// The quadtree buddy allocator of a shard page. A block of level L is 2^L x 2^L pixels; the
// root is the whole page (level 11). Allocating splits free blocks into four children until
// the level is reached; freeing merges four free siblings back into their parent, up the tree.
// Free lists are last-in first-out, so an allocation takes the block freed or pushed last.

#include <cstdint>
#include <vector>

namespace Ostrel {

class ShardAllocator {
public:
    static constexpr unsigned kLevels = 12;
    static constexpr unsigned kInitialNodes = 512;

    enum State : std::uint8_t { kUnused = 0, kFree = 1, kUsed = 2, kSplit = 3 };

    // Node 0 stands for "no node".
    struct Node {
        // Free list: next and previous in the level's list. Pool: next unused node. Split:
        // next holds the number of free children, previous the first child.
        std::uint32_t next;
        std::uint32_t previous;
        std::uint8_t state;
        std::uint8_t level;
        std::uint32_t parent;
        std::uint32_t sibling;
        std::uint16_t x;
        std::uint16_t y;
    };
    static_assert(sizeof(Node) == 24);

    ShardAllocator();

    // A used block of that level, or 0 when none is free (or the level is above 11).
    std::uint32_t Allocate(unsigned level);
    // Gives a used block back.
    void Free(std::uint32_t node);

    const Node& At(std::uint32_t node) const { return m_nodes[node]; }
    // The blocks of a level's free list, head first (for tests).
    std::vector<std::uint32_t> FreeList(unsigned level) const;
    std::size_t PoolSize() const { return m_nodes.size(); }

private:
    std::uint32_t TakeFromPool();
    void ReturnToPool(std::uint32_t node);
    void Push(std::uint32_t node);
    void Remove(std::uint32_t node);
    void ParentLosesFreeChild(std::uint32_t node);

    std::vector<Node> m_nodes;
    std::uint32_t m_pool = 0;
    std::uint32_t m_heads[kLevels] = {};
};

}  // namespace Ostrel
