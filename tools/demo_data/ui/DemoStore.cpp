// The store's pictures: plain shapes on gold and night blue, each recognisable at a glance, and
// its texts, the catalogue's items under their players' names.

#include "ui/DemoStore.h"

#include <algorithm>
#include <set>

#include "services/items/items.h"
#include "support/DemoLettering.h"
#include "support/DemoPaint.h"
#include "ui/DemoItemNames.h"

namespace {

const Colour kGold = {0.95f, 0.75f, 0.25f};
const Colour kNight = {0.08f, 0.12f, 0.26f};
const Colour kGrey = {0.45f, 0.47f, 0.52f};

// A rounded box with a rim of the colour.
tools::RgbaImage Box(unsigned width, unsigned height, Colour fill, Colour rim)
{
    // The painter sets the colour through c and returns the coverage. The inner box is inset by 4
    // on each side, so a 320 x 106 box has a 312 x 98 fill and the rest is rim. The factor 0.9
    // keeps the whole box slightly see-through.
    return Picture(width, height, [=](float x, float y, Colour& c) {
        const float inner = Rounded(x, y, 4, 4, float(width) - 8, float(height) - 8, 10);
        c = inner > 0.5f ? fill : rim;
        return Rounded(x, y, 0, 0, float(width), float(height), 12) * 0.9f;
    });
}

// A disc of the colour with a darker centre mark.
tools::RgbaImage Badge(unsigned side, Colour colour)
{
    // The radii follow from the side: at 26 the disc has radius 12, one pixel short of the border
    // so its soft edge is not cut, and the dark centre has radius 5.2.
    const float centre = float(side) / 2;
    return Picture(side, side, [=](float x, float y, Colour& c) {
        c = Disc(x, y, centre, centre, centre * 0.4f) > 0.5f ? Colour{colour.r * 0.5f, colour.g * 0.5f, colour.b * 0.5f}
                                                             : colour;
        return Disc(x, y, centre, centre, centre - 1);
    });
}

// A coloured shape standing for a category or ability: the painter decides the shape.
template <class Shape>
tools::RgbaImage Icon(unsigned side, Colour colour, Shape shape)
{
    // The shape gets coordinates as fractions of the side and answers yes or no, so one shape
    // serves both the 80 and the 18 pixel icons. Edges are hard, with no smoothing.
    return Picture(side, side, [=](float x, float y, Colour& c) {
        c = colour;
        return shape(x / float(side), y / float(side)) ? 1.0f : 0.0f;
    });
}

tools::RgbaImage Arrow(unsigned width, unsigned height, bool right)
{
    return Picture(width, height, [=](float x, float y, Colour& c) {
        c = kGold;
        // Distance from the tip, so one drawing serves both directions. At 40 x 40 the head widens
        // by 0.8 a pixel up to 18 from the tip, and the shaft starts at 16; that overlap keeps the
        // two joined.
        const float along = right ? float(width) - x : x;
        const float half = float(height) / 2;
        const bool head = along < float(width) * 0.45f && std::abs(y - half) < along * 0.8f;
        const bool shaft = along >= float(width) * 0.4f && along < float(width) - 4 && std::abs(y - half) < half * 0.3f;
        return head || shaft ? 1.0f : 0.0f;
    });
}

// A key cap with its letter on it.
tools::RgbaImage KeyLetter(const char* letter)
{
    const Lettering mark(letter, 22);
    // Rounded so that the letter starts on a whole pixel: a mark 13 wide leaves 13.5 on each side
    // and starts at 14.
    const float left = std::round((40 - mark.Width()) / 2), top = std::round((40 - mark.Height()) / 2);
    return Picture(40, 40, [&](float x, float y, Colour& c) {
        const float inner = Rounded(x, y, 4, 4, 32, 32, 6);
        const float ink = mark.Cover(x - left, y - top);
        const Colour cap = {0.88f, 0.89f, 0.92f}, dark = {0.15f, 0.16f, 0.2f};
        // Ink blends the cap towards the dark colour: 0 leaves the cap, 1 gives full dark, 0.5
        // gives a red of 0.515. Outside the inner box the rim colour wins, whatever the ink.
        c = inner > 0.5f
                ? Colour{cap.r + (dark.r - cap.r) * ink, cap.g + (dark.g - cap.g) * ink, cap.b + (dark.b - cap.b) * ink}
                : kGrey;
        return Rounded(x, y, 1, 1, 38, 38, 8);
    });
}

tools::RgbaImage Trigger(bool left)
{
    return Picture(60, 40, [=](float x, float y, Colour& c) {
        c = {0.3f, 0.32f, 0.38f};
        // Distance from the outer side, which mirrors the right trigger. The box's top is worked
        // out anew for each x: 16 at the outer side, sloping up to 4 from 36 inwards. Its height
        // stays 32, so near the outer side the lower end passes the picture's 40 rows and is cut
        // off.
        const float lean = left ? x : 60 - x;
        return Rounded(x, y, 2, 4 + std::max(0.0f, 12 - lean / 3), 56, 32, 8);
    });
}

DemoFile Centred(const char* name, const tools::RgbaImage& picture)
{
    return {name, CentredImage(picture)};
}

}  // namespace

std::vector<DemoFile> StorePictures()
{
    // These shapes work in fractions of the icon, with v growing downwards. Here the brim is the
    // wide band below 0.55 and the crown the narrow block that ends exactly there, so no gap
    // shows.
    const auto hat = [](float u, float v) {
        return (v > 0.55f && v < 0.7f && u > 0.1f && u < 0.9f) || (v > 0.25f && v <= 0.55f && u > 0.3f && u < 0.7f);
    };
    const auto glove = [](float u, float v) {
        return std::hypot(u - 0.5f, v - 0.55f) < 0.25f || (u > 0.3f && u < 0.4f && v > 0.15f && v < 0.5f);
    };
    const auto shirt = [](float u, float v) {
        return (v > 0.2f && v < 0.85f && u > 0.3f && u < 0.7f) || (v > 0.2f && v < 0.4f && u > 0.1f && u < 0.9f);
    };
    // Two legs with a gap from 0.48 to 0.52, which the last term fills above 0.35 to make the
    // waist: at u = 0.5, v = 0.3 is painted and v = 0.6 is not.
    const auto pants = [](float u, float v) {
        return v > 0.15f && v < 0.85f &&
               ((u > 0.25f && u < 0.48f) || (u > 0.52f && u < 0.75f) || (v < 0.35f && u > 0.25f && u < 0.75f));
    };
    const auto shoe = [](float u, float v) {
        return (v > 0.55f && v < 0.75f && u > 0.15f && u < 0.85f) || (v > 0.3f && v <= 0.55f && u > 0.15f && u < 0.45f);
    };
    // Rounded is fed hundredths here, so the corner radius of 12 means 0.12 of the icon. The
    // handle is a ring from 0.08 to 0.16 around the middle of the body's top edge; its lower half
    // vanishes into the body.
    const auto bag = [](float u, float v) {
        return Rounded(u * 100, v * 100, 22, 25, 56, 60, 12) > 0.5f ||
               (std::abs(std::hypot(u - 0.5f, v - 0.25f) - 0.12f) < 0.04f);
    };
    const auto body = [](float u, float v) {
        return std::hypot(u - 0.5f, v - 0.3f) < 0.15f || (v > 0.45f && v < 0.9f && std::abs(u - 0.5f) < 0.2f);
    };
    const auto badge = [](float u, float v) {
        return std::hypot(u - 0.5f, v - 0.5f) < 0.35f && std::hypot(u - 0.5f, v - 0.5f) > 0.15f;
    };
    const Colour cloth = {0.55f, 0.75f, 0.95f};
    std::vector<DemoFile> files = {
        Centred("itemBox.image", Box(120, 120, kNight, kGold)),
        // The stores set, from an item box's place: the name 140 in from its left edge, the
        // category icon 100 left and 40 down, the price and its coin 25 down, the lock or a mark
        // 140 right and 35 down, and a chip's name hanging from 25 up. A box of 320 x 106 holds
        // them all within its rim, its rows 110 apart.
        Centred("itemBoxLong_normal.image", Box(320, 106, kNight, kGold)),
        Centred("itemBoxLong_locked.image", Box(320, 106, {0.12f, 0.12f, 0.14f}, kGrey)),
        Centred("itemHat.image", Icon(80, cloth, hat)),
        Centred("itemGloves.image", Icon(80, cloth, glove)),
        Centred("itemShirt.image", Icon(80, cloth, shirt)),
        Centred("itemPants.image", Icon(80, cloth, pants)),
        Centred("itemShoes.image", Icon(80, cloth, shoe)),
        Centred("itemBackpack.image", Icon(80, cloth, bag)),
        Centred("categoryIcon_skin.image", Icon(80, {0.95f, 0.7f, 0.55f}, body)),
        Centred("itemBadge.image", Icon(80, kGold, badge)),
        // A category's items all show its icon, so each category has a colour of its own.
        Centred("storeIconSm_hat.image", Icon(18, {0.95f, 0.4f, 0.35f}, hat)),
        Centred("storeIconSm_gloves.image", Icon(18, {0.95f, 0.95f, 0.95f}, glove)),
        Centred("storeIconSm_shirt.image", Icon(18, {0.4f, 0.85f, 0.45f}, shirt)),
        Centred("storeIconSm_pants.image", Icon(18, {0.45f, 0.65f, 1.0f}, pants)),
        Centred("storeIconSm_boots.image", Icon(18, {0.85f, 0.6f, 0.3f}, shoe)),
        Centred("storeIconSm_backpack.image", Icon(18, {0.8f, 0.5f, 0.9f}, bag)),
        Centred("placeholderItem.image", Icon(60, kGrey, badge)),
        Centred("abilityShoes.image", Icon(60, {0.3f, 0.8f, 0.9f}, shoe)),
        Centred("abilitySpring.image", Icon(60, {0.5f, 0.9f, 0.4f},
                                            [](float u, float v) {
                                                // Five repeats down the icon, each painted from 0.3
                                                // to 0.7 of its height. The limits 0.15 and 0.85
                                                // drop the first and last, leaving three bars: 0.26
                                                // to 0.34, 0.46 to 0.54 and 0.66 to 0.74.
                                                return std::abs(std::fmod(v * 5, 1.0f) - 0.5f) < 0.2f && v > 0.15f &&
                                                       v < 0.85f && u > 0.25f && u < 0.75f;
                                            })),
        Centred("abilityMagnet.image", Icon(60, {0.9f, 0.3f, 0.3f},
                                            [](float u, float v) {
                                                // A half ring above 0.45 with two straight legs
                                                // below. The legs span 0.18 to 0.32 and 0.68 to
                                                // 0.82, exactly where the ring's ends come down, so
                                                // its radii and the legs' places must change
                                                // together.
                                                const float r = std::hypot(u - 0.5f, v - 0.45f);
                                                return (r > 0.18f && r < 0.32f && v < 0.45f) ||
                                                       (v >= 0.45f && v < 0.8f &&
                                                        (std::abs(u - 0.25f) < 0.07f || std::abs(u - 0.75f) < 0.07f));
                                            })),
        Centred("abilityHeart.image",
                Icon(60, {0.95f, 0.35f, 0.5f},
                     [](float u, float v) {
                         // Two discs for the lobes over a triangle whose half width shrinks from
                         // about 0.35 at v = 0.38 to nothing at 0.85.
                         return std::hypot(u - 0.35f, v - 0.38f) < 0.17f || std::hypot(u - 0.65f, v - 0.38f) < 0.17f ||
                                (v > 0.38f && v < 0.85f && std::abs(u - 0.5f) < (0.85f - v) * 0.75f);
                     })),
        Centred("abilityExplosion.image", Icon(60, {1.0f, 0.6f, 0.15f},
                                               [](float u, float v) {
                                                   // The radius swings between 0.1 and 0.4, making
                                                   // eight points, one every 45 degrees. The factor
                                                   // must stay a whole number: the angle jumps from pi
                                                   // to minus pi on the left, and only then does the
                                                   // cosine agree on both sides.
                                                   const float a = std::atan2(v - 0.5f, u - 0.5f);
                                                   return std::hypot(u - 0.5f, v - 0.5f) <
                                                          0.25f + 0.15f * std::cos(a * 8);
                                               })),
        Centred("itemLock.image", Icon(26, kGrey,
                                       [](float u, float v) {
                                           // The shackle is the upper half of a ring, cut at 0.45
                                           // where the lock's body begins.
                                           return (v > 0.45f && u > 0.15f && u < 0.85f && v < 0.95f) ||
                                                  (std::abs(std::hypot(u - 0.5f, v - 0.45f) - 0.25f) < 0.08f &&
                                                   v < 0.45f);
                                       })),
        Centred("mark_equipped.image", Badge(26, {0.3f, 0.85f, 0.35f})),
        Centred("navArrow_right.image", Arrow(90, 60, true)),
        Centred("small_navArrow_left.image", Arrow(40, 40, false)),
        Centred("small_navArrow_right.image", Arrow(40, 40, true)),
        Centred("pageCounter.image", Box(100, 40, kNight, kGold)),
        Centred("characterStage.image",
                Picture(400, 560,
                        [](float x, float y, Colour& c) {
                            c = kNight;
                            // An elliptical glow, strongest at (200, 490) and gone 190 to the side
                            // or 60 up or down: at (295, 490) it is 0.5. It has already faded out
                            // at y = 430, so the test against 420 cuts nothing visible.
                            return y > 420 ? std::clamp(1.0f - std::hypot((x - 200) / 190, (y - 490) / 60), 0.0f, 1.0f)
                                           : 0.0f;
                        })),
        Centred("button_leftTrigger.image", Trigger(true)),
        Centred("button_rightTrigger.image", Trigger(false)),
        Centred("button_kb_L.image", KeyLetter("L")),
        Centred("button_kb_R.image", KeyLetter("R")),
    };
    return files;
}

void AppendMissing(std::vector<DemoFile>& files, std::vector<DemoFile> more)
{
    // The search covers files appended earlier in this loop too, so a name repeated within the
    // second list is also added once. On a clash the entry already in the list stays and the
    // newcomer is dropped, whatever its contents. The second list is the function's own, which is
    // why its entries can be moved out.
    for (DemoFile& file : more) {
        const bool named =
            std::any_of(files.begin(), files.end(), [&](const DemoFile& f) { return f.first == file.first; });
        if (!named)
            files.push_back(std::move(file));
    }
}

std::vector<std::array<std::string, 4>> StoreTexts()
{
    std::vector<std::array<std::string, 4>> rows = {
        {"char_creation", "Character", "Personnage", "Personaje"},
        {"ability_select", "Ability chips", "Puces", "Chips"},
        {"equip_lbl", "Equip", "Porter", "Equipar"},
        {"purchase", "Buy", "Acheter", "Comprar"},
        {"purchase_item", "Buy it for", "L'acheter pour", "Comprarlo por"},
        {"not_enough_coins", "Not enough coins.", "Pas assez de pièces.", "No hay monedas suficientes."},
        {"None", "None", "Aucun", "Nada"},
        {"hats", "Hats", "Chapeaux", "Sombreros"},
        {"gloves", "Gloves", "Gants", "Guantes"},
        {"shirts", "Shirts", "Chemises", "Camisas"},
        {"pants", "Pants", "Pantalons", "Pantalones"},
        {"shoes", "Shoes", "Chaussures", "Zapatos"},
        {"bags", "Bags", "Sacs", "Bolsas"},
    };
    // Starts with the keys of the fixed rows, so an item whose id equals one of them adds no
    // second row and the fixed text stands.
    std::set<std::string> keys;
    for (const auto& row : rows)
        keys.insert(row[0]);
    for (int category = 0; category < tal::item_category_count(); ++category) {
        // Only wearables and ability chips get rows; items of other categories are passed over and
        // need no name in the table.
        if (!tal::is_wearable_category(category) && category != tal::chip_category)
            continue;
        for (int item = 0; item < tal::item_count(category); ++item) {
            const char* id = tal::get_item(category, item)->id;
            // The insert succeeds only the first time an id turns up, so a costume such as "elf",
            // shared by several categories, yields a single row.
            if (keys.insert(id).second) {
                // Throws for an id that has no name, which abandons the whole list instead of
                // leaving a row out.
                const std::string name = ItemName(id);
                // The one name fills the English, French and Spanish columns alike, so item names
                // are not translated.
                rows.push_back({id, name, name, name});
            }
        }
    }
    return rows;
}
