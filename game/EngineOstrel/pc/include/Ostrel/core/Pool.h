#pragma once
// A fixed array of nodes allocated at once, with every free node on a doubly linked free list and
// a count of free nodes. Nodes are taken from the head of the list and returned to its tail; the
// pool never grows. The nodes are raw storage: T must be trivially copyable, and a taken node
// holds whatever its last user left in it.

#include <cstdint>
#include <type_traits>

#include "Win/Os/Memory.h"

namespace Ostrel {

template <class T>
class Pool {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool() { Destroy(); }

    // Makes count nodes, all free. The array is reallocated only when the count changes.
    void Init(std::uint32_t count)
    {
        if (count != m_count) {
            Destroy();
            if (count)
                m_nodes = static_cast<Node*>(TaggedNew(sizeof(Node) * count, "Pool"));
            m_count = count;
        }
        m_head = m_tail = nullptr;
        for (std::uint32_t i = 0; i < count; ++i)
            Append(&m_nodes[i]);
        m_free = count;
    }

    // Frees the array and zeroes the counts.
    void Destroy()
    {
        Ostrel::Free(m_nodes);
        m_nodes = m_head = m_tail = nullptr;
        m_count = m_free = 0;
    }

    // The node at the head of the free list, or null when none is free.
    T* Take()
    {
        Node* node = m_head;
        if (!node)
            return nullptr;
        m_head = node->next;
        if (m_head)
            m_head->prev = nullptr;
        else
            m_tail = nullptr;
        --m_free;
        return &node->value;
    }

    // Returns a node taken from this pool to the tail of the free list.
    void Free(T* value)
    {
        Append(reinterpret_cast<Node*>(value));
        ++m_free;
    }

    std::uint32_t Count() const { return m_count; }
    std::uint32_t FreeCount() const { return m_free; }
    bool Owns(const T* value) const
    {
        const auto* node = reinterpret_cast<const Node*>(value);
        return node >= m_nodes && node < m_nodes + m_count;
    }
    // The node's position in the array.
    std::uint32_t IndexOf(const T* value) const
    {
        return static_cast<std::uint32_t>(reinterpret_cast<const Node*>(value) - m_nodes);
    }

private:
    struct Node {
        T value;  // first, so a value's address is its node's
        Node* next;
        Node* prev;
    };
    static_assert(std::is_standard_layout_v<Node>);

    void Append(Node* node)
    {
        node->next = nullptr;
        node->prev = m_tail;
        if (m_tail)
            m_tail->next = node;
        else
            m_head = node;
        m_tail = node;
    }

    Node* m_nodes = nullptr;
    std::uint32_t m_count = 0;
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    std::uint32_t m_free = 0;
};

}  // namespace Ostrel
