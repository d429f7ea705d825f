/*
 * Pins down the item catalogue: its categories, the records in them, and the species with their
 * models and skins. Items are addressed by category and index, so the tests guard the order of the
 * rows as well as their contents. Clothing is checked by rules over whole categories, while chosen
 * items are checked by exact values. Body parts tie the two halves together, since their order
 * within a species gives the bit numbers used by the covered parts of clothing.
 */
#include "services/items/items.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// What must hold for a whole clothing category. The three counts are also positions: F models come
// first, then M, then U, and together they must fill the category.
struct clothing_row {
    int category;
    const char* name;
    const char* model_word;
    int female, male, unisex;
    int lowest_price, highest_price;
    // The masks allowed in this category; an item may use any one of them. Bits follow the body
    // part order, so 0xC on gloves is bits 2 and 3, hand_l and hand_r.
    std::set<std::uint32_t> masks;
};

const clothing_row clothing[] = {
    {0, "hats", "Hats", 19, 9, 22, 500, 7000, {0x0, 0x1, 0x11}},
    {1, "gloves", "Gloves", 10, 6, 9, 500, 2000, {0x0, 0xC}},
    {2, "shirts", "Shirts", 12, 7, 17, 1000, 4000, {0x0, 0x40, 0xC0, 0x100, 0x3C0}},
    {3, "pants", "Pants", 14, 7, 21, 1000, 4000, {0x0, 0x200, 0x220, 0x222}},
    {4, "shoes", "Shoes", 11, 7, 14, 500, 1200, {0x0, 0x2}},
    {5, "bags", "Backpacks", 5, 5, 4, 2000, 4000, {0x0}},
};

TEST(ItemCatalogue, ClothingRowsHaveTheirModelsMasksAndPrices)
{
    for (const clothing_row& row : clothing) {
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(tal::item_category_name(row.category), row.name);
        // Stops the test on a wrong total, because the letter expected for each index below is
        // worked out from these counts.
        ASSERT_EQ(tal::item_count(row.category), row.female + row.male + row.unisex);
        EXPECT_TRUE(tal::is_wearable_category(row.category));
        std::set<std::string> ids;
        for (int i = 0; i < tal::item_count(row.category); ++i) {
            const tal::item_record* item = tal::get_item(row.category, i);
            // For hats, with 19, 9 and 22, indexes 0 to 18 are F, 19 to 27 are M and 28 to 49 are
            // U.
            const char letter = i < row.female ? 'F' : i < row.female + row.male ? 'M' : 'U';
            const std::string prefix = std::string("Clothing_") + letter + "_" + row.model_word + "_";
            const std::string model = item->model;
            EXPECT_EQ(model.rfind(prefix, 0), 0u) << model;
            // Six is the length of ".model", so this asks for at least one character between the
            // prefix and the extension.
            EXPECT_GT(model.size(), prefix.size() + 6) << model;
            EXPECT_EQ(model.substr(model.size() - 6), ".model");
            EXPECT_TRUE(row.masks.count(item->covered_parts)) << item->id;
            EXPECT_GE(item->price, row.lowest_price) << item->id;
            EXPECT_LE(item->price, row.highest_price) << item->id;
            // The set is new for each row, so an id must be unique within its category only: "fly"
            // is both a hat and a shirt.
            EXPECT_TRUE(ids.insert(item->id).second) << "repeated id " << item->id;
        }
    }
}

TEST(ItemCatalogue, NamedItems)
{
    // A null model means the model name is not compared for that row; the id, mask and price still
    // are.
    const struct {
        int category, index;
        const char* id;
        const char* model;
        std::uint32_t covered;
        int price;
    } named[] = {
        {0, 0, "bandana", "Clothing_F_Hats_BandanaA.model", 0x1, 800},
        {0, 2, "bow_tieA", nullptr, 0x0, 600},
        {0, 25, "pumpkin", nullptr, 0x11, 5000},
        {0, 26, "rabbit", nullptr, 0x11, 5000},
        {0, 33, "baseballB", nullptr, 0x1, 500},
        {0, 40, "fly", nullptr, 0x11, 7000},
        {1, 0, "braceletsA", nullptr, 0x0, 500},
        {2, 0, "donut", nullptr, 0x100, 2000},
        {2, 24, "fly", nullptr, 0x3C0, 4000},
        {5, 13, "satchel", "Clothing_U_Backpacks_SatchelA.model", 0x0, 2000},
        {6, 0, "sunglasses", "Clothing_U_Glasses_Sunglasses.model", 0x0, 1200},
        {6, 1, "sunglassesA", "Clothing_U_Glasses_SunglassesA.model", 0x0, 1200},
        {7, 0, "chip_speed", "Clothing_M_Ties_Pumpkin.model", 0x0, 7000},
        {7, 1, "chip_jump", "Clothing_M_Ties_Rabbit.model", 0x0, 4000},
        {7, 2, "chip_damage_reduction", "Clothing_M_Ties_Pumpkin.model", 0x0, 1000},
        {7, 3, "chip_collection", "Clothing_M_Ties_Rabbit.model", 0x0, 10000},
        {7, 4, "attack_area", "Clothing_M_Ties_Pumpkin.model", 0x0, 3000},
        {8, 0, "ears", "Ch_M_Bird_Ears.model", 0x0, 0},
        {8, 13, "hand_r", "Ch_M_Horse_Hand_R.model", 0x0, 0},
        {8, 29, "tail", "Ch_M_Cat_Tail.model", 0x0, 0},
        {8, 32, "hand_l", "Ch_Standard_Hand_L.model", 0x0, 0},
    };
    for (const auto& n : named) {
        SCOPED_TRACE(n.id);
        const tal::item_record* item = tal::get_item(n.category, n.index);
        EXPECT_STREQ(item->id, n.id);
        if (n.model) {
            EXPECT_STREQ(item->model, n.model);
        }
        EXPECT_EQ(item->covered_parts, n.covered);
        EXPECT_EQ(item->price, n.price);
    }
}

TEST(ItemCatalogue, RowsAndGrid)
{
    ASSERT_EQ(tal::item_category_count(), 9);
    const char* names[] = {"hats", "gloves", "shirts", "pants", "shoes", "bags", "furs", "chips", "body"};
    const int counts[] = {50, 25, 36, 42, 32, 14, 2, 5, 40};
    int total = 0;
    for (int c = 0; c < 9; ++c) {
        EXPECT_STREQ(tal::item_category_name(c), names[c]);
        EXPECT_EQ(tal::item_count(c), counts[c]);
        // Categories 0 to 5 are wearable and 8 is the body, which leaves furs and chips as
        // neither.
        EXPECT_EQ(tal::is_wearable_category(c), c < 6);
        EXPECT_EQ(tal::is_body_category(c), c == 8);
        total += counts[c];
    }
    EXPECT_EQ(total, 246);
    EXPECT_EQ(tal::largest_item_count(), 50);
    // The grid row is the longest category, so the second furs item is cell 301.
    EXPECT_EQ(6 * tal::largest_item_count() + 1, 301);
}

TEST(ItemCatalogue, BodyPartsOfEverySpeciesMatchTheCoveredBits)
{
    // The position in this list is the bit number in a covered mask: ears are bit 0, head is bit 4
    // and tail is bit 9.
    const char* parts[] = {"ears", "feet", "hand_l", "hand_r", "head", "legs", "torso", "arms", "neck", "tail"};
    // Category 8 holds ten parts for each species in turn, so part n of species s is at 10 * s +
    // n. The hand_r of species 1 is index 13, and four species fill the 40 items.
    for (int s = 0; s < tal::species_count(); ++s) {
        for (int n = 0; n < 10; ++n)
            EXPECT_STREQ(tal::get_item(8, 10 * s + n)->id, parts[n]) << s;
        // A full helmet (0x11) hides exactly the ears and the head.
        std::set<std::string> hidden;
        // 0x11 is 1 + 16, so only n = 0 and n = 4 pass the test.
        for (int n = 0; n < 10; ++n)
            if (0x11u & (1u << n))
                hidden.insert(tal::get_item(8, 10 * s + n)->id);
        EXPECT_EQ(hidden, (std::set<std::string>{"ears", "head"}));
    }
}

TEST(ItemCatalogue, Species)
{
    // The loop below reads a table of four rows, so a different count ends the test first.
    ASSERT_EQ(tal::species_count(), 4);
    const struct {
        const char *store, *character, *first_skin, *last_skin;
    } species[] = {
        {"Store_Bird.model", "Ch_M_Bird.model", "Ch_M_Bird_1A_ShD.texture", "Ch_M_Bird_8A_ShD.texture"},
        {"Store_Horse.model", "Ch_M_Horse.model", "Ch_M_Horse_1A_ShD.texture", "Ch_M_Horse_Swap01_ShD.texture"},
        {"Store_Cat.model", "Ch_M_Cat.model", "Ch_M_Cat_1A_ShD.texture", "Ch_M_Cat_Swap01_ShD.texture"},
        {"Store_Dog.model", "Ch_Standard.model", "Ch_M_Dog_1A_ShD.texture", "Ch_M_Dog_8A_ShD.texture"},
    };
    for (int s = 0; s < 4; ++s) {
        // The names cannot be built from one another: the last species pairs Store_Dog with
        // Ch_Standard, yet its skins say Ch_M_Dog.
        EXPECT_STREQ(tal::store_model_name(s), species[s].store);
        EXPECT_STREQ(tal::character_model_name(s), species[s].character);
        ASSERT_EQ(tal::skin_count(s), 10);
        EXPECT_STREQ(tal::skin_texture_name(s, 0), species[s].first_skin);
        EXPECT_STREQ(tal::skin_texture_name(s, 9), species[s].last_skin);
    }
    // A skin's index is not the number in its name: index 4 is 4D here, and index 7 of the last
    // species is 6B.
    EXPECT_STREQ(tal::skin_texture_name(0, 4), "Ch_M_Bird_4D_ShD.texture");
    EXPECT_STREQ(tal::skin_texture_name(3, 7), "Ch_M_Dog_6B_ShD.texture");
    EXPECT_STREQ(tal::skin_texture_name(2, 6), "Ch_M_Cat_6A_ShD.texture");
}

}  // namespace
