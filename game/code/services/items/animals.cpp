/*
 * Answers lookups by species number from one constant table of model and skin texture names. The
 * lookups do no range check, so callers stay below species_count and skin_count.
 */
#include "services/items/items.h"

namespace tal {

namespace {

struct species_record {
    const char* store_model;
    const char* character_model;
    // Each row fills all ten places. A shorter list would still compile, leaving null names that
    // skin_count goes on counting.
    const char* skins[10];
};

// The row number is the species number and has to match the order of the body rows in items.cpp:
// bird 0, horse 1, cat 2, dog 3.
const species_record species_table[] = {
    {"Store_Bird.model",
     "Ch_M_Bird.model",
     {"Ch_M_Bird_1A_ShD.texture", "Ch_M_Bird_2A_ShD.texture", "Ch_M_Bird_3A_ShD.texture", "Ch_M_Bird_3D_ShD.texture",
      "Ch_M_Bird_4D_ShD.texture", "Ch_M_Bird_5A_ShD.texture", "Ch_M_Bird_6A_ShD.texture", "Ch_M_Bird_6D_ShD.texture",
      "Ch_M_Bird_7A_ShD.texture", "Ch_M_Bird_8A_ShD.texture"}},
    {"Store_Horse.model",
     "Ch_M_Horse.model",
     {"Ch_M_Horse_1A_ShD.texture", "Ch_M_Horse_2A_ShD.texture", "Ch_M_Horse_3A_ShD.texture",
      "Ch_M_Horse_4A_ShD.texture", "Ch_M_Horse_5A_ShD.texture", "Ch_M_Horse_6A_ShD.texture",
      "Ch_M_Horse_6D_ShD.texture", "Ch_M_Horse_7A_ShD.texture", "Ch_M_Horse_8A_ShD.texture",
      "Ch_M_Horse_Swap01_ShD.texture"}},
    {"Store_Cat.model",
     "Ch_M_Cat.model",
     {"Ch_M_Cat_1A_ShD.texture", "Ch_M_Cat_2A_ShD.texture", "Ch_M_Cat_3A_ShD.texture", "Ch_M_Cat_3D_ShD.texture",
      "Ch_M_Cat_4A_ShD.texture", "Ch_M_Cat_5A_ShD.texture", "Ch_M_Cat_6A_ShD.texture", "Ch_M_Cat_7A_ShD.texture",
      "Ch_M_Cat_8A_ShD.texture", "Ch_M_Cat_Swap01_ShD.texture"}},
    {"Store_Dog.model",
     "Ch_Standard.model",
     {"Ch_M_Dog_1A_ShD.texture", "Ch_M_Dog_2A_ShD.texture", "Ch_M_Dog_3A_ShD.texture", "Ch_M_Dog_3D_ShD.texture",
      "Ch_M_Dog_4A_ShD.texture", "Ch_M_Dog_5A_ShD.texture", "Ch_M_Dog_6A_ShD.texture", "Ch_M_Dog_6B_ShD.texture",
      "Ch_M_Dog_7A_ShD.texture", "Ch_M_Dog_8A_ShD.texture"}},
};

}  // namespace

int species_count()
{
    // Kept by hand; it must equal the number of rows in species_table.
    return 4;
}

const char* store_model_name(int species)
{
    return species_table[species].store_model;
}

const char* character_model_name(int species)
{
    return species_table[species].character_model;
}

int skin_count(int species)
{
    // sizeof reads no row, so the answer is 10 for each species.
    return static_cast<int>(sizeof species_table[species].skins / sizeof species_table[species].skins[0]);
}

const char* skin_texture_name(int species, int skin)
{
    // Species 2, skin 3 is Ch_M_Cat_3D_ShD.texture.
    return species_table[species].skins[skin];
}

}  // namespace tal
