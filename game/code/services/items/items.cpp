/*
 * Holds the catalogue of items as constant tables, one per category, and answers lookups by
 * category number and row number. The categories table ties the item tables together: each entry
 * has a name, a pointer to the first row and the row count, and the lookup functions go through
 * it. An item has no number of its own beyond its place, so inserting or reordering rows changes
 * which item an index means. The lookups do no range check; callers take their limits from
 * item_category_count and item_count. Nothing here is written after start-up, so returned pointers
 * stay good for the whole run.
 */
#include "services/items/items.h"

#include <algorithm>
#include <iterator>

namespace tal {

namespace {

// Prices and covered parts are the store's balance; the model names are the content's.
const item_record hats[] = {
    {0x1, "Clothing_F_Hats_BandanaA.model", "bandana", 800},
    {0x1, "Clothing_F_Hats_BeehiveA.model", "beehiveA", 4000},
    {0x0, "Clothing_F_Hats_BowTieA.model", "bow_tieA", 600},
    {0x0, "Clothing_F_Hats_BowTieB.model", "bow_tieB", 4000},
    {0x1, "Clothing_F_Hats_BunsA.model", "bunsA", 500},
    {0x0, "Clothing_F_Hats_Donut.model", "donut", 5000},
    {0x1, "Clothing_F_Hats_Elf.model", "elf", 5000},
    {0x0, "Clothing_F_Hats_FlowerA.model", "flowerA", 4000},
    {0x1, "Clothing_F_Hats_FPajama.model", "f_pajama", 500},
    {0x1, "Clothing_F_Hats_PonitailsA.model", "ponitailsA", 4000},
    {0x1, "Clothing_F_Hats_PonitailsB.model", "ponitailsB", 500},
    {0x1, "Clothing_F_Hats_Princess.model", "princess", 5000},
    {0x1, "Clothing_F_Hats_PullHairA.model", "pull_hairA", 500},
    {0x1, "Clothing_F_Hats_RetroA.model", "retroA", 4000},
    {0x1, "Clothing_F_Hats_Scientist.model", "scientist", 5000},
    {0x0, "Clothing_F_Hats_Star.model", "star", 5000},
    {0x1, "Clothing_F_Hats_Stunt.model", "stunt", 5000},
    {0x1, "Clothing_F_Hats_Vampire.model", "vampire", 5000},
    {0x1, "Clothing_F_Hats_Witch.model", "witch", 5000},
    {0x1, "Clothing_M_Hats_HairPartedA.model", "hair_partedA", 4000},
    {0x1, "Clothing_M_Hats_MohawkA.model", "mohawkA", 500},
    {0x11, "Clothing_M_Hats_Ninja.model", "ninja", 5000},
    {0x1, "Clothing_M_Hats_MPajama.model", "m_pajama", 500},
    {0x1, "Clothing_M_Hats_Pirate.model", "pirate", 5000},
    {0x1, "Clothing_M_Hats_Pompadour.model", "pompadour", 500},
    {0x11, "Clothing_M_Hats_Pumpkin.model", "pumpkin", 5000},
    {0x11, "Clothing_M_Hats_Rabbit.model", "rabbit", 5000},
    {0x1, "Clothing_M_Hats_Repair.model", "repair", 5000},
    {0x1, "Clothing_U_Hats_1960s.model", "1960s", 500},
    {0x1, "Clothing_U_Hats_AfroA.model", "afroA", 4000},
    {0x1, "Clothing_U_Hats_Angel.model", "angel", 5000},
    {0x11, "Clothing_U_Hats_ArmorA.model", "armorA", 7000},
    {0x11, "Clothing_U_Hats_AstronautA.model", "astronautA", 7000},
    {0x1, "Clothing_U_Hats_BaseballB.model", "baseballB", 500},
    {0x1, "Clothing_U_Hats_BaseballF.model", "baseballF", 500},
    {0x1, "Clothing_U_Hats_BaseballS.model", "baseballS", 4000},
    {0x1, "Clothing_U_Hats_Hoppel.model", "hoppel", 500},
    {0x1, "Clothing_U_Hats_Crown.model", "crown", 4000},
    {0x11, "Clothing_U_Hats_Dragon.model", "dragon", 7000},
    {0x11, "Clothing_U_Hats_FishHead.model", "fish_head", 4000},
    {0x11, "Clothing_U_Hats_Fly.model", "fly", 7000},
    {0x1, "Clothing_U_Hats_FruitHatA.model", "fruit_hatA", 4000},
    {0x11, "Clothing_U_Hats_Hazmat.model", "hazmat", 5000},
    {0x1, "Clothing_U_Hats_Lemonade.model", "lemonade", 5000},
    {0x1, "Clothing_U_Hats_LemonadeA.model", "lemonadeA", 500},
    {0x1, "Clothing_U_Hats_Prospector.model", "prospector", 5000},
    {0x1, "Clothing_U_Hats_SpikeyHairA.model", "spikey_hairA", 500},
    {0x1, "Clothing_U_Hats_StrawHatA.model", "straw_hatA", 4000},
    {0x1, "Clothing_U_Hats_Vendor.model", "vendor", 5000},
    {0x11, "Clothing_U_Hats_Voodoo.model", "voodoo", 5000},
};
// The first field of a row is the mask of covered parts. Its bits line up with the part numbers n
// of the body table, from bit 0 for ears to bit 9 for tail. 0xC is 4 + 8, bits 2 and 3, which are
// hand_l and hand_r, so each pair of gloves here covers both hands. The bracelets have mask 0 and
// cover nothing. In the hats above, 0x1 is the ears alone and 0x11 is ears and head.
const item_record gloves[] = {
    {0x0, "Clothing_F_Gloves_BraceletsA.model", "braceletsA", 500},
    {0xC, "Clothing_F_Gloves_Donut.model", "donut", 1500},
    {0xC, "Clothing_F_Gloves_Elf.model", "elf", 1500},
    {0xC, "Clothing_F_Gloves_Princess.model", "princess", 1500},
    {0xC, "Clothing_F_Gloves_Scientist.model", "scientist", 1500},
    {0xC, "Clothing_F_Gloves_Star.model", "star", 1500},
    {0xC, "Clothing_F_Gloves_Stunt.model", "stunt", 1500},
    {0xC, "Clothing_F_Gloves_TestPilot.model", "test_pilot", 1500},
    {0xC, "Clothing_F_Gloves_Vampire.model", "vampire", 1500},
    {0xC, "Clothing_F_Gloves_Witch.model", "witch", 1500},
    {0xC, "Clothing_M_Gloves_Devil.model", "devil", 1500},
    {0xC, "Clothing_M_Gloves_Ninja.model", "ninja", 1500},
    {0xC, "Clothing_M_Gloves_Pirate.model", "pirate", 1500},
    {0xC, "Clothing_M_Gloves_Pumpkin.model", "pumpkin", 1500},
    {0xC, "Clothing_M_Gloves_Rabbit.model", "rabbit", 1500},
    {0xC, "Clothing_M_Gloves_Repair.model", "repair", 1500},
    {0xC, "Clothing_U_Gloves_Angel.model", "angel", 1500},
    {0xC, "Clothing_U_Gloves_ArmorA.model", "armorA", 2000},
    {0xC, "Clothing_U_Gloves_AstronautA.model", "astronautA", 2000},
    {0xC, "Clothing_U_Gloves_Dragon.model", "dragon", 2000},
    {0xC, "Clothing_U_Gloves_Fly.model", "fly", 2000},
    {0xC, "Clothing_U_Gloves_Hazmat.model", "hazmat", 1500},
    {0xC, "Clothing_U_Gloves_Lemonade.model", "lemonade", 1500},
    {0xC, "Clothing_U_Gloves_Prospector.model", "prospector", 1500},
    {0xC, "Clothing_U_Gloves_Voodoo.model", "voodoo", 1500},
};
// Four masks occur. 0x40 is bit 6, the torso, for short sleeves; 0xC0 adds bit 7, the arms; 0x3C0
// adds bits 8 and 9, neck and tail, for suits such as the armor. 0x100, on donut and polo_tie, is
// the neck alone, so torso and arms stay uncovered there. A new shirt needs the mask that fits its
// mesh, not the one of its neighbour.
const item_record shirts[] = {
    {0x100, "Clothing_F_Shirts_Donut.model", "donut", 2000},
    {0xC0, "Clothing_F_Shirts_Elf.model", "elf", 3000},
    {0xC0, "Clothing_F_Shirts_FPajama.model", "f_pajama", 1000},
    {0x40, "Clothing_F_Shirts_PirateA.model", "pirateA", 1000},
    {0xC0, "Clothing_F_Shirts_Princess.model", "princess", 3000},
    {0xC0, "Clothing_F_Shirts_Scientist.model", "scientist", 3000},
    {0xC0, "Clothing_F_Shirts_Star.model", "star", 3000},
    {0xC0, "Clothing_F_Shirts_Stunt.model", "stunt", 3000},
    {0xC0, "Clothing_F_Shirts_TestPilot.model", "test_pilot", 3000},
    {0x40, "Clothing_F_Shirts_TiedShirtA.model", "tied_shirtA", 1000},
    {0xC0, "Clothing_F_Shirts_Vampire.model", "vampire", 3000},
    {0xC0, "Clothing_F_Shirts_Witch.model", "witch", 3000},
    {0x3C0, "Clothing_M_Shirts_Devil.model", "devil", 3000},
    {0xC0, "Clothing_M_Shirts_Ninja.model", "ninja", 3000},
    {0xC0, "Clothing_M_Shirts_MPajama.model", "m_pajama", 1000},
    {0xC0, "Clothing_M_Shirts_Pirate.model", "pirate", 3000},
    {0xC0, "Clothing_M_Shirts_Pumpkin.model", "pumpkin", 3000},
    {0xC0, "Clothing_M_Shirts_Rabbit.model", "rabbit", 3000},
    {0xC0, "Clothing_M_Shirts_Repair.model", "repair", 3000},
    {0xC0, "Clothing_U_Shirts_Angel.model", "angel", 3000},
    {0x3C0, "Clothing_U_Shirts_ArmorA.model", "armorA", 4000},
    {0x3C0, "Clothing_U_Shirts_AstronautA.model", "astronautA", 4000},
    {0xC0, "Clothing_U_Shirts_CoatA.model", "coatA", 1000},
    {0x3C0, "Clothing_U_Shirts_Dragon.model", "dragon", 4000},
    {0x3C0, "Clothing_U_Shirts_Fly.model", "fly", 4000},
    {0x3C0, "Clothing_U_Shirts_Hazmat.model", "hazmat", 3000},
    {0xC0, "Clothing_U_Shirts_Lemonade.model", "lemonade", 3000},
    {0xC0, "Clothing_U_Shirts_LongSleeves.model", "long_sleeves", 1000},
    {0x40, "Clothing_U_Shirts_Polo.model", "polo", 1000},
    {0x100, "Clothing_U_Shirts_PoloTie.model", "polo_tie", 1000},
    {0xC0, "Clothing_U_Shirts_Prospector.model", "prospector", 3000},
    {0x40, "Clothing_U_Shirts_ShortSleeves.model", "short_sleeves", 1000},
    {0x40, "Clothing_U_Shirts_Tanktop.model", "tanktop", 1000},
    {0x40, "Clothing_U_Shirts_TShirt.model", "t_shirt", 1000},
    {0x40, "Clothing_U_Shirts_VNeckSweater.model", "v_neck_sweater", 1000},
    {0xC0, "Clothing_U_Shirts_Voodoo.model", "voodoo", 3000},
};
// Each row has bit 9, the tail. 0x200 is that alone, for skirts and shorts that leave the legs
// bare; 0x220 adds bit 5, the legs; 0x222 adds bit 1, the feet, as well. Masks of different
// categories can overlap: the dragon shirt has 0x3C0 and the dragon pants 0x222, and both hold bit
// 9. Joining them takes a bitwise or, which gives 0x3E2; a sum would carry out of bit 9 and give
// 0x5E2.
const item_record pants[] = {
    {0x220, "Clothing_F_Pants_Donut.model", "donut", 3000},
    {0x220, "Clothing_F_Pants_DressPants.model", "dress_pants", 1000},
    {0x220, "Clothing_F_Pants_Elf.model", "elf", 3000},
    {0x220, "Clothing_F_Pants_FPajama.model", "f_pajama", 1000},
    {0x200, "Clothing_F_Pants_PirateSkirtA.model", "pirate_skirtA", 1000},
    {0x220, "Clothing_F_Pants_Princess.model", "princess", 3000},
    {0x220, "Clothing_F_Pants_Scientist.model", "scientist", 3000},
    {0x200, "Clothing_F_Pants_ShortsB.model", "shortsB", 1000},
    {0x200, "Clothing_F_Pants_SkirtA.model", "skirtA", 1000},
    {0x220, "Clothing_F_Pants_Star.model", "star", 3000},
    {0x220, "Clothing_F_Pants_Stunt.model", "stunt", 3000},
    {0x220, "Clothing_F_Pants_TestPilot.model", "test_pilot", 3000},
    {0x220, "Clothing_F_Pants_Vampire.model", "vampire", 3000},
    {0x220, "Clothing_F_Pants_Witch.model", "witch", 3000},
    {0x222, "Clothing_M_Pants_Devil.model", "devil", 3000},
    {0x220, "Clothing_M_Pants_Ninja.model", "ninja", 3000},
    {0x220, "Clothing_M_Pants_MPajama.model", "m_pajama", 1000},
    {0x220, "Clothing_M_Pants_Pirate.model", "pirate", 3000},
    {0x220, "Clothing_M_Pants_Pumpkin.model", "pumpkin", 3000},
    {0x220, "Clothing_M_Pants_Rabbit.model", "rabbit", 3000},
    {0x220, "Clothing_M_Pants_Repair.model", "repair", 3000},
    {0x220, "Clothing_U_Pants_Angel.model", "angel", 3000},
    {0x222, "Clothing_U_Pants_ArmorA.model", "armorA", 4000},
    {0x222, "Clothing_U_Pants_AstronautA.model", "astronautA", 4000},
    {0x200, "Clothing_U_Pants_BermudaShorts.model", "bermuda_shorts", 1000},
    {0x220, "Clothing_U_Pants_ChinoPants.model", "chino_pants", 1000},
    {0x222, "Clothing_U_Pants_Dragon.model", "dragon", 4000},
    {0x222, "Clothing_U_Pants_Fly.model", "fly", 4000},
    {0x222, "Clothing_U_Pants_Hazmat.model", "hazmat", 3000},
    {0x220, "Clothing_U_Pants_PantsA.model", "pantsA", 1000},
    {0x220, "Clothing_U_Pants_PantsB.model", "pantsB", 1000},
    {0x220, "Clothing_U_Pants_PantsC.model", "pantsC", 1000},
    {0x220, "Clothing_U_Pants_PantsD.model", "pantsD", 1000},
    {0x220, "Clothing_U_Pants_Prospector.model", "prospector", 3000},
    {0x200, "Clothing_U_Pants_ShortsA.model", "shortsA", 1000},
    {0x220, "Clothing_U_Pants_SweatPants.model", "sweat_pants", 1000},
    {0x220, "Clothing_U_Pants_SweatPantsB.model", "sweat_pantsB", 1000},
    {0x220, "Clothing_U_Pants_SweatPantsC.model", "sweat_pantsC", 1000},
    {0x220, "Clothing_U_Pants_SweatPantsD.model", "sweat_pantsD", 1000},
    {0x222, "Clothing_U_Pants_UFO.model", "UFO", 3000},
    {0x220, "Clothing_U_Pants_Vendor.model", "vendor", 3000},
    {0x220, "Clothing_U_Pants_Voodoo.model", "voodoo", 3000},
};
// 0x2 is bit 1, the feet. Flip-flops and sandals have 0 instead, so the feet are not covered by
// them. Pants with 0x222 cover the feet too, so that bit can come from either table.
const item_record shoes[] = {
    {0x2, "Clothing_F_Shoes_Donut.model", "donut", 1000},
    {0x2, "Clothing_F_Shoes_Elf.model", "elf", 1000},
    {0x0, "Clothing_F_Shoes_FlipFlopsA.model", "flip_flopsA", 1100},
    {0x2, "Clothing_F_Shoes_Bear.model", "bear", 1000},
    {0x2, "Clothing_F_Shoes_Princess.model", "princess", 1000},
    {0x2, "Clothing_F_Shoes_Scientist.model", "scientist", 1000},
    {0x2, "Clothing_F_Shoes_Star.model", "star", 1000},
    {0x2, "Clothing_F_Shoes_Stunt.model", "stunt", 1000},
    {0x2, "Clothing_F_Shoes_TestPilot.model", "test_pilot", 1000},
    {0x2, "Clothing_F_Shoes_Vampire.model", "vampire", 1000},
    {0x2, "Clothing_F_Shoes_Witch.model", "witch", 1000},
    {0x2, "Clothing_M_Shoes_Devil.model", "devil", 1000},
    {0x2, "Clothing_M_Shoes_Ninja.model", "ninja", 1000},
    {0x2, "Clothing_M_Shoes_Bunny.model", "bunny", 1000},
    {0x2, "Clothing_M_Shoes_Pirate.model", "pirate", 1000},
    {0x2, "Clothing_M_Shoes_Pumpkin.model", "pumpkin", 1000},
    {0x2, "Clothing_M_Shoes_Rabbit.model", "rabbit", 1000},
    {0x2, "Clothing_M_Shoes_Repair.model", "repair", 1000},
    {0x2, "Clothing_U_Shoes_Angel.model", "angel", 1000},
    {0x2, "Clothing_U_Shoes_ArmorA.model", "armorA", 1200},
    {0x2, "Clothing_U_Shoes_AstronautA.model", "astronautA", 1200},
    {0x2, "Clothing_U_Shoes_Dragon.model", "dragon", 1200},
    {0x2, "Clothing_U_Shoes_Fly.model", "fly", 1200},
    {0x2, "Clothing_U_Shoes_Hazmat.model", "hazmat", 1000},
    {0x2, "Clothing_U_Shoes_Lemonade.model", "lemonade", 1000},
    {0x2, "Clothing_U_Shoes_PirateA.model", "pirateA", 1200},
    {0x2, "Clothing_U_Shoes_Prospector.model", "prospector", 1000},
    {0x0, "Clothing_U_Shoes_SandalA.model", "sandalA", 1000},
    {0x2, "Clothing_U_Shoes_ShoesA.model", "shoesA", 900},
    {0x2, "Clothing_U_Shoes_SneakersA.model", "sneakersA", 800},
    {0x2, "Clothing_U_Shoes_Vendor.model", "vendor", 1000},
    {0x2, "Clothing_U_Shoes_Voodoo.model", "voodoo", 1000},
};
// Bags cover no part, so each mask is 0. Names are unique only within a table: donut is also a
// hat, a pair of gloves, a shirt, pants and shoes, so a name needs its category beside it to mean
// one item.
const item_record bags[] = {
    {0x0, "Clothing_F_Backpacks_Donut.model", "donut", 3500},
    {0x0, "Clothing_F_Backpacks_Bear.model", "bear", 3500},
    {0x0, "Clothing_F_Backpacks_TestPilot.model", "test_pilot", 3500},
    {0x0, "Clothing_F_Backpacks_Vampire.model", "vampire", 3500},
    {0x0, "Clothing_F_Backpacks_Witch.model", "witch", 3500},
    {0x0, "Clothing_M_Backpacks_Devil.model", "devil", 3500},
    {0x0, "Clothing_M_Backpacks_Ninja.model", "ninja", 3500},
    {0x0, "Clothing_M_Backpacks_Bunny.model", "bunny", 3500},
    {0x0, "Clothing_M_Backpacks_Pirate.model", "pirate", 3500},
    {0x0, "Clothing_M_Backpacks_Repair.model", "repair", 3500},
    {0x0, "Clothing_U_Backpacks_Angel.model", "angel", 3500},
    {0x0, "Clothing_U_Backpacks_Dragon.model", "dragon", 4000},
    {0x0, "Clothing_U_Backpacks_Fly.model", "fly", 4000},
    {0x0, "Clothing_U_Backpacks_SatchelA.model", "satchel", 2000},
};
// The rows are glasses models that cover no part. The table sits at category 6, the first number
// that is_wearable_category turns down, so code that goes by that test passes over it.
const item_record furs[] = {
    {0x0, "Clothing_U_Glasses_Sunglasses.model", "sunglasses", 1200},
    {0x0, "Clothing_U_Glasses_SunglassesA.model", "sunglassesA", 1200},
};
// Two models are shared by the five rows: rows 0, 2 and 4 use the pumpkin tie, rows 1 and 3 the
// rabbit tie. A chip can therefore be told only by its row or its name, not by its model.
const item_record chips[] = {
    {0x0, "Clothing_M_Ties_Pumpkin.model", "chip_speed", 7000},
    {0x0, "Clothing_M_Ties_Rabbit.model", "chip_jump", 4000},
    {0x0, "Clothing_M_Ties_Pumpkin.model", "chip_damage_reduction", 1000},
    {0x0, "Clothing_M_Ties_Rabbit.model", "chip_collection", 10000},
    {0x0, "Clothing_M_Ties_Pumpkin.model", "attack_area", 3000},
};
// Row 10 s + n is part n of species s.
const item_record body[] = {
    {0x0, "Ch_M_Bird_Ears.model", "ears", 0},       {0x0, "Ch_M_Bird_Feet.model", "feet", 0},
    {0x0, "Ch_M_Bird_Hand_L.model", "hand_l", 0},   {0x0, "Ch_M_Bird_Hand_R.model", "hand_r", 0},
    {0x0, "Ch_M_Bird_Head.model", "head", 0},       {0x0, "Ch_M_Bird_Legs.model", "legs", 0},
    {0x0, "Ch_M_Bird_Torso.model", "torso", 0},     {0x0, "Ch_M_Bird_Arms.model", "arms", 0},
    {0x0, "Ch_M_Bird_Neck.model", "neck", 0},       {0x0, "Ch_M_Bird_Tail.model", "tail", 0},
    {0x0, "Ch_M_Horse_Ears.model", "ears", 0},      {0x0, "Ch_M_Horse_Feet.model", "feet", 0},
    {0x0, "Ch_M_Horse_Hand_L.model", "hand_l", 0},  {0x0, "Ch_M_Horse_Hand_R.model", "hand_r", 0},
    {0x0, "Ch_M_Horse_Head.model", "head", 0},      {0x0, "Ch_M_Horse_Legs.model", "legs", 0},
    {0x0, "Ch_M_Horse_Torso.model", "torso", 0},    {0x0, "Ch_M_Horse_Arms.model", "arms", 0},
    {0x0, "Ch_M_Horse_Neck.model", "neck", 0},      {0x0, "Ch_M_Horse_Tail.model", "tail", 0},
    {0x0, "Ch_M_Cat_Ears.model", "ears", 0},        {0x0, "Ch_M_Cat_Feet.model", "feet", 0},
    {0x0, "Ch_M_Cat_Hand_L.model", "hand_l", 0},    {0x0, "Ch_M_Cat_Hand_R.model", "hand_r", 0},
    {0x0, "Ch_M_Cat_Head.model", "head", 0},        {0x0, "Ch_M_Cat_Legs.model", "legs", 0},
    {0x0, "Ch_M_Cat_Torso.model", "torso", 0},      {0x0, "Ch_M_Cat_Arms.model", "arms", 0},
    {0x0, "Ch_M_Cat_Neck.model", "neck", 0},        {0x0, "Ch_M_Cat_Tail.model", "tail", 0},
    {0x0, "Ch_Standard_Ears.model", "ears", 0},     {0x0, "Ch_Standard_Feet.model", "feet", 0},
    {0x0, "Ch_Standard_Hand_L.model", "hand_l", 0}, {0x0, "Ch_Standard_Hand_R.model", "hand_r", 0},
    {0x0, "Ch_Standard_Head.model", "head", 0},     {0x0, "Ch_Standard_Legs.model", "legs", 0},
    {0x0, "Ch_Standard_Torso.model", "torso", 0},   {0x0, "Ch_Standard_Arms.model", "arms", 0},
    {0x0, "Ch_Standard_Neck.model", "neck", 0},     {0x0, "Ch_Standard_Tail.model", "tail", 0},
};

// One category as the lookups see it. It owns nothing: name is a string literal and items points
// at one of the tables above, which live as long as the program.
struct item_category {
    const char* name;
    const item_record* items;
    // The pointer carries no length, so this is the only limit on an index into items.
    int count;
};

// Builds a category entry from a table. Taking the array by reference lets the compiler deduce N
// from its length, so count follows when rows are added or removed. A plain pointer would not
// compile here, which keeps an entry from being made without a true length. For gloves N is 25.
template <int N>
constexpr item_category row(const char* name, const item_record (&items)[N])
{
    return {name, items, N};
}

// The position in this list is the category number: hats 0, gloves 1, shirts 2, pants 3, shoes 4,
// bags 5, furs 6, chips 7, body 8. The order is relied on elsewhere: the front end turns store
// results 5 to 10 into categories 0 to 5, is_wearable_category counts the first six entries, and
// body_category has to name the place of body. Moving an entry means changing those as well.
const item_category categories[] = {
    row("hats", hats), row("gloves", gloves), row("shirts", shirts), row("pants", pants), row("shoes", shoes),
    row("bags", bags), row("furs", furs),     row("chips", chips),   row("body", body),
};

}  // namespace

int item_category_count()
{
    // Follows the table above, now 9; valid category numbers are 0 to one less.
    return static_cast<int>(std::size(categories));
}

// Gives the name from the category's entry, so category 4 gives shoes. The string is a literal,
// and the caller must not free it.
const char* item_category_name(int category)
{
    return categories[category].name;
}

// Gives the length deduced by row, and so the end of the valid indexes for get_item: with 14 bags,
// the last one is index 13.
int item_count(int category)
{
    return categories[category].count;
}

// Returns the address of the row itself, not a copy, so it is never null for valid arguments and
// must not be freed. For body the index is made from species and part: the right hand, part 3, of
// the cat, species 2, is index 10 * 2 + 3 = 23, which is Ch_M_Cat_Hand_R.model.
const item_record* get_item(int category, int index)
{
    return &categories[category].items[index];
}

// Scans the counts of all categories, body and chips included. Storage with this many places per
// category can hold a mark for any item. At present hats set the value with 50 rows; the next
// largest are pants with 42 and body with 40.
int largest_item_count()
{
    // Counts cannot be negative, so 0 is a sound start and would be the answer for an empty list.
    int largest = 0;
    for (const item_category& c : categories)
        largest = std::max(largest, c.count);
    return largest;
}

// Body rows are parts of the characters with price 0, laid out by species, so their indexes need
// the 10 s + n rule and cannot be treated like those of the other categories.
bool is_body_category(int category)
{
    return category == body_category;
}

// True for hats to bags, categories 0 to 5, and false for furs, chips and body. Only the upper end
// is tested, so the category must already be 0 or more. The limit is tied to the order of
// categories: a new wearable table has to go in before furs, and the 6 has to grow with it.
bool is_wearable_category(int category)
{
    return category < 6;
}

}  // namespace tal
