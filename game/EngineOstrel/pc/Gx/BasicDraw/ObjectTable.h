#pragma once
// Display-list keys hold 32-bit words, so the Direct3D objects of a thread's BasicDraw keys are
// named by ids of a per-thread table. Id 0 is "none".

#include <cstdint>
#include <vector>

namespace Ostrel::BasicDraw {

class ObjectTable {
public:
    // Called before recording into a list: a list of another generation means the one that
    // used the ids so far has executed (or was dropped), so they are forgotten. Ids must not be
    // dropped earlier: a command recorded after a flush executes with the next frame's list.
    void StartRecording(std::uint32_t listGeneration);
    // Once the table has grown to a frame's objects, handing out ids allocates nothing.
    std::uint32_t IdOf(void* object);
    // Null for an id the table does not hold.
    void* At(std::uint32_t id) const { return id < m_objects.size() ? m_objects[id] : nullptr; }

private:
    void Clear();
    void Grow();
    std::uint32_t SlotOf(const void* object) const;

    std::vector<void*> m_objects{nullptr};
    // Open addressing with linear probing: ids by hash of their object, 0 for an empty slot.
    // At most half full.
    std::vector<std::uint32_t> m_slots;
    unsigned m_slotBits = 0;
    std::uint32_t m_generation = 0;
    bool m_started = false;
};

}  // namespace Ostrel::BasicDraw
