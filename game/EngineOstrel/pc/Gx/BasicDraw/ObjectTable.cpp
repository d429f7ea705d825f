/*
 * Turns object pointers into small ids for display list keys, numbered from 1 in order of first
 * use. An open-addressed hash table stores ids that index the object array, and 0 means both a
 * null pointer and a free slot. Ids hold until StartRecording sees another list generation.
 */
#include "Gx/BasicDraw/ObjectTable.h"

#include <algorithm>

namespace Ostrel::BasicDraw {

void ObjectTable::StartRecording(std::uint32_t listGeneration)
{
    if (m_started && listGeneration == m_generation)
        return;
    Clear();
    m_generation = listGeneration;
    m_started = true;
}

void ObjectTable::Clear()
{
    // Entry 0 stays as the null object, so the next new object gets id 1.
    m_objects.resize(1);
    std::fill(m_slots.begin(), m_slots.end(), 0u);
}

std::uint32_t ObjectTable::SlotOf(const void* object) const
{
    // The low bits of heap addresses say little; Fibonacci hashing spreads the rest.
    const std::uint64_t bits = reinterpret_cast<std::uintptr_t>(object) >> 4;
    // Keeps the top m_slotBits bits: with 6 bits the shift is 58 and slots run from 0 to 63. Zero
    // bits would shift by 64, which is undefined, so IdOf grows an empty table first.
    return std::uint32_t((bits * 0x9E3779B97F4A7C15ull) >> (64 - m_slotBits));
}

void ObjectTable::Grow()
{
    m_slotBits = std::max(m_slotBits + 1, 6u);
    m_slots.assign(std::size_t{1} << m_slotBits, 0u);
    const std::uint32_t mask = std::uint32_t(m_slots.size() - 1);
    // A slot depends on the table's size, so every id is placed anew; the ids themselves do not
    // change.
    for (std::uint32_t id = 1; id < m_objects.size(); ++id) {
        std::uint32_t slot = SlotOf(m_objects[id]);
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = id;
    }
}

std::uint32_t ObjectTable::IdOf(void* object)
{
    if (object == nullptr)
        return 0;
    if (m_slots.empty())
        Grow();
    std::uint32_t mask = std::uint32_t(m_slots.size() - 1);
    std::uint32_t slot = SlotOf(object);
    for (;; slot = (slot + 1) & mask) {
        const std::uint32_t id = m_slots[slot];
        if (id == 0)
            break;
        if (m_objects[id] == object)
            return id;
    }
    // Keeping at least half the slots free guarantees that probing ends. With 64 slots, the 33rd
    // object finds 33 entries including the null one, and 66 exceeds 64, so the table doubles and
    // the free slot found before is searched for again.
    if (m_objects.size() * 2 > m_slots.size()) {
        Grow();
        mask = std::uint32_t(m_slots.size() - 1);
        for (slot = SlotOf(object); m_slots[slot] != 0; slot = (slot + 1) & mask) {
        }
    }
    const auto id = std::uint32_t(m_objects.size());
    m_objects.push_back(object);
    m_slots[slot] = id;
    return id;
}

}  // namespace Ostrel::BasicDraw
