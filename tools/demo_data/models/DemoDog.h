#pragma once

#include <string>

// Writes the dog's content volumes into the folder: "skin_3<k>.vol" with the catalogue's skin
// texture k for each of the dog's ten skins, and "ch_3_<part>.vol" with the model of each of its
// ten body parts, packed from the part models the avatar's content wrote there before
// (DemoAvatar.h). Throws when one cannot be read or written.
void WriteDemoDog(const std::string& folder);
