/*
 * Keeps two constant tables that pair an id with an image name, and searches them from the front
 * by exact comparison. A portrait takes two steps, from id to index and from index to entry, so a
 * row can store just the index; a background can go from id to image name at once. An entry's
 * position is its index, so inserting one shifts all those after it. The counts in the header have
 * to match the tables: a surplus entry does not compile, and a missing one leaves null pointers at
 * the end, which the id comparisons must not meet.
 */
#include "ui/cinematic_dialog/cinematic_tables.h"

#include <array>

namespace tal {

namespace {

// Four expressions of each character; the captain's last shares the picture of his third, and
// "Blank" holds a place without a face.
constexpr std::array<cinematic_picture, cinematic_portrait_count> portraits = {{
    {"Hoppel_1", "Hoppel_1.image"},
    {"Hoppel_2", "Hoppel_2.image"},
    {"Hoppel_3", "Hoppel_3.image"},
    {"Hoppel_4", "Hoppel_4.image"},
    {"Nibbles_1", "Nibbles_1.image"},
    {"Nibbles_2", "Nibbles_2.image"},
    {"Nibbles_3", "Nibbles_3.image"},
    {"Nibbles_4", "Nibbles_4.image"},
    {"Pip_1", "Pip_1.image"},
    {"Pip_2", "Pip_2.image"},
    {"Pip_3", "Pip_3.image"},
    {"Pip_4", "Pip_4.image"},
    {"Marla_1", "Marla_1.image"},
    {"Marla_2", "Marla_2.image"},
    {"Marla_3", "Marla_3.image"},
    {"Marla_4", "Marla_4.image"},
    {"Bristle_1", "Bristle_1.image"},
    {"Bristle_2", "Bristle_2.image"},
    {"Bristle_3", "Bristle_3.image"},
    {"Bristle_4", "Bristle_4.image"},
    {"Corvin_1", "Corvin_1.image"},
    {"Corvin_2", "Corvin_2.image"},
    {"Corvin_3", "Corvin_3.image"},
    {"Corvin_4", "Corvin_4.image"},
    {"Dusty_1", "Dusty_1.image"},
    {"Dusty_2", "Dusty_2.image"},
    {"Dusty_3", "Dusty_3.image"},
    {"Dusty_4", "Dusty_4.image"},
    {"Fennick_1", "Fennick_1.image"},
    {"Fennick_2", "Fennick_2.image"},
    {"Fennick_3", "Fennick_3.image"},
    {"Fennick_4", "Fennick_4.image"},
    {"Grumm_1", "Grumm_1.image"},
    {"Grumm_2", "Grumm_2.image"},
    {"Grumm_3", "Grumm_3.image"},
    {"Grumm_4", "Grumm_4.image"},
    {"Hazel_1", "Hazel_1.image"},
    {"Hazel_2", "Hazel_2.image"},
    {"Hazel_3", "Hazel_3.image"},
    {"Hazel_4", "Hazel_4.image"},
    {"Ivo_1", "Ivo_1.image"},
    {"Ivo_2", "Ivo_2.image"},
    {"Ivo_3", "Ivo_3.image"},
    {"Ivo_4", "Ivo_4.image"},
    {"Juniper_1", "Juniper_1.image"},
    {"Juniper_2", "Juniper_2.image"},
    {"Juniper_3", "Juniper_3.image"},
    {"Juniper_4", "Juniper_4.image"},
    {"Kestrel_1", "Kestrel_1.image"},
    {"Kestrel_2", "Kestrel_2.image"},
    {"Kestrel_3", "Kestrel_3.image"},
    {"Kestrel_4", "Kestrel_4.image"},
    {"Loam_1", "Loam_1.image"},
    {"Loam_2", "Loam_2.image"},
    {"Loam_3", "Loam_3.image"},
    {"Loam_4", "Loam_4.image"},
    {"Mott_1", "Mott_1.image"},
    {"Mott_2", "Mott_2.image"},
    {"Mott_3", "Mott_3.image"},
    {"Mott_4", "Mott_4.image"},
    {"Quill_1", "Quill_1.image"},
    {"Quill_2", "Quill_2.image"},
    {"Quill_3", "Quill_3.image"},
    {"Quill_4", "Quill_3.image"},
    {"Blank", "Cinematic_Portrait_Blank.image"},
}};

// Two pictures of each place the story visits.
constexpr std::array<cinematic_picture, cinematic_background_count> backgrounds = {{
    {"House_1", "Cinematic_BG_House_1.image"},
    {"House_2", "Cinematic_BG_House_2.image"},
    {"Mall_1", "Cinematic_BG_Mall_1.image"},
    {"Mall_2", "Cinematic_BG_Mall_2.image"},
    {"Mines_1", "Cinematic_BG_Mines_1.image"},
    {"Mines_2", "Cinematic_BG_Mines_2.image"},
    {"Desert_1", "Cinematic_BG_Desert_1.image"},
    {"Desert_2", "Cinematic_BG_Desert_2.image"},
    {"Works_1", "Cinematic_BG_Works_1.image"},
    {"Works_2", "Cinematic_BG_Works_2.image"},
    {"Labs_1", "Cinematic_BG_Labs_1.image"},
    {"Labs_2", "Cinematic_BG_Labs_2.image"},
    {"Harbour_1", "Cinematic_BG_Harbour_1.image"},
    {"Harbour_2", "Cinematic_BG_Harbour_2.image"},
    {"Ship_1", "Cinematic_BG_Ship_1.image"},
    {"Ship_2", "Cinematic_BG_Ship_2.image"},
    {"Graveyard_1", "Cinematic_BG_Graveyard_1.image"},
    {"Graveyard_2", "Cinematic_BG_Graveyard_2.image"},
}};

}  // namespace

// Takes an index from 0 to 64. The -1 that stands for no portrait has to be sorted out by the
// caller first: cast to std::size_t it becomes the largest value, and at() throws
// std::out_of_range.
const cinematic_picture& cinematic_portrait(int index)
{
    return portraits.at(std::size_t(index));
}

// The position in the table is the result: "Hoppel_1" is 0, "Pip_3" is 10 and "Blank" is 64, while
// "pip_3" gives -1 because of its case.
int find_cinematic_portrait(const std::string& id)
{
    for (std::size_t i = 0; i < portraits.size(); ++i)
        if (id == portraits[i].id)
            return int(i);
    return -1;
}

// Takes an index from 0 to 17; at() throws std::out_of_range for any other, negative ones
// included.
const cinematic_picture& cinematic_background(int index)
{
    return backgrounds.at(std::size_t(index));
}

// Unlike the portrait search this one cannot fail: "Mall_2" gives "Cinematic_BG_Mall_2.image", and
// an unknown id falls through to the default. The result points to a string literal, so it stays
// valid and is not to be freed.
const char* cinematic_background_image(const std::string& id)
{
    for (const cinematic_picture& background : backgrounds)
        if (id == background.id)
            return background.image;
    return cinematic_default_background;
}

}  // namespace tal
