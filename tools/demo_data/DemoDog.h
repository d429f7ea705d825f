#pragma once

#include <string>

// Writes the dog's content volumes into the folder: "skin_3<k>.vol" with the catalogue's skin
// texture k for each of the dog's ten skins, and "ch_3_<part>.vol" with the model of each of its
// ten body parts. The parts are rigid, in the first skin's coat colour, and stand together as a
// dog about 1.6 units tall with its feet at the origin, facing +z. The body model itself,
// "ch_3.vol", is the avatar's.
void WriteDemoDog(const std::string& folder);
