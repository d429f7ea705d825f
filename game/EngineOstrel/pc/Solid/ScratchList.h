#pragma once
// A list of object pointers that lives for one step, sized for the space's objects. Callbacks
// inside a step may add objects to the space, so a full list moves to the heap rather than
// writing past its end.

#include <cstdint>
#include <vector>

namespace Ostrel::Solid {

struct Object3;

class ScratchList {
public:
    explicit ScratchList(std::uint32_t capacity);
    ~ScratchList();
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;

    void Append(Object3* object);
    std::uint32_t Size() const { return m_size; }
    Object3* operator[](std::uint32_t i) const { return m_items[i]; }

private:
    Object3** m_items = nullptr;
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = 0;
    void* m_scratch = nullptr;
    std::vector<Object3*> m_heap;
};

}  // namespace Ostrel::Solid
