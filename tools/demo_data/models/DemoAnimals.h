#pragma once

#include <array>
#include <string>

// Writes what each species needs beside its models (DemoAvatar.h), loose and in the volumes the
// game mounts in a level: the catalogue's ten skin textures of each species, each also in
// "skin_<s><k>.vol", with the swatch picture of the same name ending ".image" (96 x 96, origin at
// the centre) that the skin select shows; "ch_<s>_<part>.vol" with each body part's model and
// "ch_<s>.vol" with the character model of the bird, the horse and the cat (the dog's is packed
// with the game's volumes). Throws when a file cannot be read or written.
void WriteDemoAnimals(const std::string& folder);

// The colours of skin k of the species, coat then patches, 0 to 1.
struct DemoFur {
    std::array<float, 3> coat;
    std::array<float, 3> patch;
};
DemoFur DemoSkinFur(int species, int skin);
