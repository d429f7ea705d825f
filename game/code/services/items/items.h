#pragma once
// The avatar item catalogue compiled into the game: nine categories of items (six kinds of
// clothing, glasses, ability chips and the species body parts) and four species with ten skins
// each. None of the functions checks its arguments: categories 0 to 8, items below the
// category's count, species 0 to 3 and skins 0 to 9 are the caller's to keep.

#include <cstdint>

namespace tal {

struct item_record {
    // Bit n hides body part n of the species body (ears, feet, hand_l, hand_r, head, legs, torso,
    // arms, neck, tail) while the item is worn.
    std::uint32_t covered_parts;
    const char* model;
    const char* id;
    std::int32_t price;
};

inline constexpr int body_category = 8;
inline constexpr int chip_category = 7;

int item_category_count();
const char* item_category_name(int category);
int item_count(int category);
const item_record* get_item(int category, int index);
// The row length of the save data's item grid.
int largest_item_count();
bool is_body_category(int category);
// The six clothing categories the store sells as separate models.
bool is_wearable_category(int category);

int species_count();
const char* store_model_name(int species);
const char* character_model_name(int species);
int skin_count(int species);
const char* skin_texture_name(int species, int skin);

}  // namespace tal
