/*
 * Builds the rows of the chip list once and repaints them from the save slot as often as needed.
 * make_chip_rows creates the controls of each row and stores them in parallel vectors indexed by
 * row; refresh_chip_list then sets images, texts and visibility. Row 0 is the choice of no chip
 * and chip n sits in row n + 1, an offset that the places, the icons and the button ids all rely
 * on.
 */
#include "ui/chips_select/chip_rows.h"

#include <string>

#include "Ui/TextLayout/Format.h"
#include "services/items/items.h"
#include "services/localization/localization.h"
#include "services/save_data/save_game_data.h"
#include "ui/category_items/category_items.h"
#include "ui/dialog/dialog.h"

namespace tal {

namespace {

namespace Ui = Ostrel::Ui;

struct point {
    float x, y;
};

// The lock, the new mark and the equipped mark share the one spot called marks, which works
// because fill_chip_row shows at most one of them.
struct row_places {
    point box, icon, coin_icon, name, price, marks;
};

// Two columns 420 apart with three rows 150 apart. In the chip rows each part keeps a fixed offset
// from its box, such as (-140, 25) for the name: box (30, 0) gives (-110, 25). Row 0 has its name
// centred on the box instead.
const row_places places[chip_row_count] = {
    {{30, 150}, {-165, 150}, {50, 125}, {30, 150}, {80, 125}, {170, 115}},
    {{30, 0}, {-165, 0}, {50, -25}, {-110, 25}, {80, -25}, {170, -35}},
    {{30, -150}, {-165, -150}, {50, -175}, {-110, -125}, {80, -175}, {170, -185}},
    {{450, 150}, {255, 150}, {470, 125}, {310, 175}, {500, 125}, {590, 115}},
    {{450, 0}, {255, 0}, {470, -25}, {310, 25}, {500, -25}, {590, -35}},
    {{450, -150}, {255, -150}, {470, -175}, {310, -125}, {500, -175}, {590, -185}},
};

// Indexed by row, so the icon of chip 0 is the second entry. The order has to follow the chips in
// the item catalogue.
const char* const icon_names[chip_row_count] = {
    "empty.image",         "abilityShoes.image", "abilitySpring.image",
    "abilityMagnet.image", "abilityHeart.image", "abilityExplosion.image",
};

constexpr int none_name_width = 120;
constexpr int name_width = 300;
constexpr int price_width = 120;
constexpr std::uint32_t name_box_flags = 9;
constexpr std::uint32_t price_box_flags = 1;

Ui::Xfm2 at(point p)
{
    Ui::Xfm2 transform = Ui::IdentityXfm2();
    transform.t = {p.x, p.y};
    return transform;
}

boost::shared_ptr<image_control> add_shown_image(dialog& box, const char* image, point p)
{
    boost::shared_ptr<image_control> added = add_image(box, Ostrel::Image::GetByName(image), at(p));
    added->SetEnabled(false);
    return added;
}

// Starts with an empty layout; the returned pointer lets a later refresh set the text.
boost::shared_ptr<Ui::VisibleText> add_text(dialog& box, point p)
{
    return add_visible_text(box, new Ui::VisibleText(&box.Node(), Ostrel::TextLayout(), at(p)));
}

// Hiding by alpha leaves the control in the dialog, so the vectors and the drawing order stay the
// same across refreshes.
void show(const boost::shared_ptr<image_control>& image, bool shown)
{
    image->SetAlpha(shown ? 1.0f : 0.0f);
}

void fill_none_row(chip_rows& rows, const save_game_data* slot, const localization& texts)
{
    rows.boxes[0]->SetEnabled(true);
    rows.boxes[0]->SetImage(rows.normal_box);
    show(rows.locks[0], false);
    show(rows.coin_icons[0], false);
    show(rows.new_marks[0], false);
    show(rows.icons[0], true);
    // No chip worn means that this row is the current choice. Its price text is not touched and
    // stays empty as created.
    show(rows.equipped_marks[0], !category_has_equipped(slot, chip_category));
    rows.names[0]->SetText(
        lay_out(localize(&texts, "None"), rows.font, none_name_width, Ostrel::Format::kAlignCentre, 0));
}

void fill_chip_row(chip_rows& rows, int row, int chip, const save_game_data* slot, const localization& texts)
{
    const item_record* record = get_item(chip_category, chip);
    const int state = slot_item_state(slot, chip_category, chip);
    const bool owned = (state & item_owned) != 0;
    rows.boxes[row]->SetEnabled(true);
    rows.boxes[row]->SetImage(owned ? rows.normal_box : rows.locked_box);
    show(rows.locks[row], !owned);
    show(rows.coin_icons[row], !owned);
    show(rows.icons[row], true);
    show(rows.equipped_marks[row], owned && (state & item_worn) != 0);
    // An owned chip neither worn nor seen gets the new mark; wearing it swaps that for the
    // equipped mark, and a chip not owned shows the lock and no other mark.
    show(rows.new_marks[row], owned && (state & item_worn) == 0 && (state & item_seen) == 0);
    rows.names[row]->SetText(
        lay_out(localize(&texts, record->id), rows.font, name_width, Ostrel::Format::kAlignLeft, name_box_flags));
    // The empty text for an owned chip wipes the price left by an earlier refresh, for instance
    // after a purchase. The string is a local so that c_str stays valid during lay_out.
    const std::string price = owned ? "" : std::to_string(record->price);
    rows.prices[row]->SetText(
        lay_out(price.c_str(), rows.font, price_width, Ostrel::Format::kAlignLeft, price_box_flags));
}

}  // namespace

chip_rows make_chip_rows(dialog& box, const screen_font& font)
{
    chip_rows rows;
    rows.normal_box = Ostrel::Image::GetByName("itemBoxLong_normal.image");
    rows.locked_box = Ostrel::Image::GetByName("itemBoxLong_locked.image");
    rows.font = font;
    for (int row = 0; row < chip_row_count; ++row) {
        const row_places& p = places[row];
        // Every box starts with the locked image and empty texts, so refresh_chip_list has to run
        // before the list is fit to show. The button comes first in each row, ahead of the icon
        // and marks that lie on it.
        boost::shared_ptr<button_control> button = add_button(box, rows.locked_box, {}, {});
        button->SetId(first_chip_row_id + row);
        button->SetPosition(p.box.x, p.box.y);
        rows.boxes.push_back(button);
        rows.icons.push_back(add_shown_image(box, icon_names[row], p.icon));
        rows.coin_icons.push_back(add_shown_image(box, "tinyIcon_coins.image", p.coin_icon));
        rows.names.push_back(add_text(box, p.name));
        rows.prices.push_back(add_text(box, p.price));
        rows.locks.push_back(add_shown_image(box, "itemLock.image", p.marks));
        rows.new_marks.push_back(add_shown_image(box, "mark_new.image", p.marks));
        rows.equipped_marks.push_back(add_shown_image(box, "mark_equipped.image", p.marks));
    }
    return rows;
}

void refresh_chip_list(chip_rows& rows, const save_game_data* slot, const localization& texts)
{
    fill_none_row(rows, slot, texts);
    // The catalogue may hold at most chip_row_count - 1 chips, because fill_chip_row indexes the
    // vectors without a check. A row without a chip would keep the look it was created with.
    for (int chip = 0; chip < item_count(chip_category); ++chip)
        fill_chip_row(rows, chip + 1, chip, slot, texts);
}

}  // namespace tal
