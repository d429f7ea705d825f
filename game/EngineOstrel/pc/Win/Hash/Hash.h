#pragma once
// Name hashing. Every run-time name is reduced to a 32-bit lookup2 hash (initial value 0), and
// tables are keyed by the hash alone. Stored data (volume entries, data tables, the save file's
// name and layout) carries these values, so they must never change.

#include <array>
#include <cstddef>
#include <cstdint>

namespace Ostrel {

// Maps 'A'-'Z' onto 'a'-'z' and every other byte onto itself: separators and UTF-8 bytes are
// hashed as they are.
extern const std::array<std::uint8_t, 256> HashFoldTable;

// Bob Jenkins' lookup2 of the bytes, initial value 0.
std::uint32_t HashLookup2(const void* bytes, std::size_t length);
// The same over the bytes mapped through HashFoldTable.
std::uint32_t HashLookup2NoCase(const void* bytes, std::size_t length);
// lookup2 of the value's four little-endian bytes.
std::uint32_t HashWord(std::uint32_t value);
// Case-sensitive hash of a NUL-terminated text (save participants, effect names).
std::uint32_t HashString(const char* text);
// Case-insensitive hash of a NUL-terminated text (data files, volumes, resources, languages).
std::uint32_t HashFileName(const char* text);

}  // namespace Ostrel
