/*
 * Turns a catalogue item id into the English name shown for it in the demo data. ItemName looks
 * the id up in one constant table, and StoreTexts in DemoStore.cpp calls it for the catalogue
 * items it lists. An id outside the table ends in an exception, not a fallback name, so a new
 * wearable or chip in the catalogue needs a row here too. The match is exact, letter case and
 * ending included: "pirate" gives "Pirate captain" while "pirateA" gives "Deckhand".
 */
#include "ui/DemoItemNames.h"

#include <map>
#include <stdexcept>

namespace {

// Costumes first (their pieces share an id across categories), then single pieces by category.
const std::map<std::string, std::string> kNames = {
    {"angel", "Angel"},
    {"armorA", "Knight's armour"},
    {"astronautA", "Astronaut"},
    {"bear", "Teddy bear"},
    {"bunny", "Bunny"},
    {"devil", "Little devil"},
    {"donut", "Donut"},
    {"dragon", "Dragon"},
    {"elf", "Elf"},
    {"f_pajama", "Pink pajamas"},
    {"fly", "Housefly"},
    {"hazmat", "Hazard suit"},
    {"lemonade", "Lemonade stand"},
    {"m_pajama", "Blue pajamas"},
    {"ninja", "Ninja"},
    {"pirate", "Pirate captain"},
    {"pirateA", "Deckhand"},
    {"princess", "Princess"},
    {"prospector", "Gold digger"},
    {"pumpkin", "Pumpkin"},
    {"rabbit", "Magician"},
    {"repair", "Repair crew"},
    {"scientist", "Scientist"},
    {"star", "Rock star"},
    {"stunt", "Stunt rider"},
    {"test_pilot", "Test pilot"},
    {"vampire", "Vampire"},
    {"vendor", "Hot dog vendor"},
    {"voodoo", "Voodoo"},
    {"witch", "Witch"},
    // Hats and hair.
    {"1960s", "Sixties bob"},
    {"afroA", "Afro"},
    {"bandana", "Bandana"},
    {"baseballB", "Baseball cap"},
    {"baseballF", "Cap turned back"},
    {"baseballS", "Cap to the side"},
    {"beehiveA", "Beehive hairdo"},
    {"bow_tieA", "Hair bow"},
    {"bow_tieB", "Big hair bow"},
    {"bunsA", "Hair buns"},
    {"crown", "Crown"},
    {"fish_head", "Fish head"},
    {"flowerA", "Flower"},
    {"fruit_hatA", "Fruit hat"},
    {"hair_partedA", "Parted hair"},
    {"hoppel", "Hoppel ears"},
    {"lemonadeA", "Lemon cap"},
    {"mohawkA", "Mohawk"},
    {"pompadour", "Pompadour"},
    {"ponitailsA", "Ponytails"},
    {"ponitailsB", "Long ponytails"},
    {"pull_hairA", "Swept-back hair"},
    {"retroA", "Retro curls"},
    {"spikey_hairA", "Spiky hair"},
    {"straw_hatA", "Straw hat"},
    // Gloves.
    {"braceletsA", "Bracelets"},
    // Shirts.
    {"coatA", "Winter coat"},
    {"long_sleeves", "Long-sleeved top"},
    {"polo", "Polo shirt"},
    {"polo_tie", "Polo and tie"},
    {"short_sleeves", "Short-sleeved top"},
    {"t_shirt", "T-shirt"},
    {"tanktop", "Tank top"},
    {"tied_shirtA", "Knotted shirt"},
    {"v_neck_sweater", "V-neck sweater"},
    // Pants.
    {"UFO", "Space trousers"},
    {"bermuda_shorts", "Bermuda shorts"},
    {"chino_pants", "Chinos"},
    {"dress_pants", "Dress trousers"},
    {"pantsA", "Jeans"},
    {"pantsB", "Cargo trousers"},
    {"pantsC", "Corduroys"},
    {"pantsD", "Checked trousers"},
    {"pirate_skirtA", "Pirate skirt"},
    {"shortsA", "Shorts"},
    {"shortsB", "Long shorts"},
    {"skirtA", "Skirt"},
    {"sweat_pants", "Joggers"},
    {"sweat_pantsB", "Grey joggers"},
    {"sweat_pantsC", "Red joggers"},
    {"sweat_pantsD", "Striped joggers"},
    // Shoes.
    {"flip_flopsA", "Flip-flops"},
    {"sandalA", "Sandals"},
    {"shoesA", "Lace-ups"},
    {"sneakersA", "Sneakers"},
    // Bags.
    {"satchel", "Satchel"},
    // Ability chips.
    {"attack_area", "Shockwave chip"},
    {"chip_collection", "Coin magnet chip"},
    {"chip_damage_reduction", "Tough skin chip"},
    {"chip_jump", "High jump chip"},
    {"chip_speed", "Speed chip"},
};

}  // namespace

// The table is built during static initialisation, so this must not be called from the initialiser
// of a global in another source file, which may run first.
std::string ItemName(const std::string& id)
{
    // A lookup that cannot add to the table. If an id were listed twice above, the map would
    // silently keep the first row.
    const auto found = kNames.find(id);
    // The id goes into the message because the exception also ends the StoreTexts loop, and the
    // text is what tells which row to add.
    if (found == kNames.end())
        throw std::out_of_range("no store name for the item \"" + id + "\"");
    return found->second;
}
