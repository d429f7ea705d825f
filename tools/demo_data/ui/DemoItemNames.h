#pragma once

#include <string>

// The name a player reads in the store for an item id of the catalogue. An id names one look
// across the categories that share it (the "elf" hat, gloves and shirt are one costume), so its
// name reads well in each of them. Throws std::out_of_range for an id it does not know.
std::string ItemName(const std::string& id);
