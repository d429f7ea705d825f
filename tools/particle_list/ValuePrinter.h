#pragma once
// Prints a property value as an indented tree: its type's name and fields, its curves' keys and
// its sub-values below it.

#include <cstdint>
#include <cstdio>

namespace tools::particle_list {

void PrintValue(std::FILE* out, const std::uint8_t* value, int indent, const char* label);

}  // namespace tools::particle_list
