#pragma once
// A definition's list of property records: the records back to back, a type-0 record after
// them, then every record's sub-values.

#include <cstdint>
#include <utility>
#include <vector>

namespace Ostrel {

// The bytes the list takes: every record with its sub-values, and the type-0 record.
std::uint32_t PropertyRecordListSize(const std::vector<const std::uint8_t*>& records);
// Writes the list at `at`; returns the bytes written.
std::uint32_t WritePropertyRecordList(std::uint8_t* at, const std::vector<const std::uint8_t*>& records);

// Sub-item edits of a record list: false when the index (or its neighbour at index + delta) is
// outside the list.
template <class T>
bool RemoveListItem(std::vector<T>& items, int index)
{
    if (index < 0 || index >= static_cast<int>(items.size()))
        return false;
    items.erase(items.begin() + index);
    return true;
}

template <class T>
bool MoveListItem(std::vector<T>& items, int index, int delta)
{
    const int count = static_cast<int>(items.size()), other = index + delta;
    if (index < 0 || index >= count || other < 0 || other >= count)
        return false;
    std::swap(items[index], items[other]);
    return true;
}

}  // namespace Ostrel
