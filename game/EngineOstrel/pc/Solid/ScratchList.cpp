#include "Solid/ScratchList.h"

#include "Win/Thread/DataStack.h"

namespace Ostrel::Solid {

ScratchList::ScratchList(std::uint32_t capacity) : m_capacity(capacity)
{
    const std::size_t bytes = sizeof(Object3*) * std::size_t(capacity);
    if (capacity && DataStack::FreePushes() > 0 && DataStack::FreeBytes(alignof(Object3*)) >= bytes) {
        m_scratch = DataStack::Push(bytes, alignof(Object3*));
        m_items = static_cast<Object3**>(m_scratch);
    } else {
        // When the thread's scratch stack is too full (a deep caller holds its pushes or its
        // bytes), the list lives on the heap instead.
        m_heap.resize(capacity);
        m_items = m_heap.data();
    }
}

ScratchList::~ScratchList()
{
    if (m_scratch)
        DataStack::Pop(m_scratch);
}

void ScratchList::Append(Object3* object)
{
    if (m_size == m_capacity) {
        std::vector<Object3*> grown(m_items, m_items + m_size);
        grown.resize(m_capacity = m_capacity * 2 + 8);
        m_heap = std::move(grown);
        m_items = m_heap.data();
    }
    m_items[m_size++] = object;
}

}  // namespace Ostrel::Solid
