/*
 * Builds the store's eight boxes once and then rewrites them in place for each page.
 * make_item_grid keeps the controls in parallel vectors, so one box number reaches the button,
 * icon, marks and texts of the same box. refresh_item_grid needs that finished grid: it fills box
 * 0 as the choice of wearing nothing, and sends each other box to fill_item_box or empty_box,
 * depending on whether the catalogue has an item for it. Elements are hidden by their alpha and
 * never removed, so each filling must also undo what the page before it showed.
 */
#include "ui/item_grid/buttons_display.h"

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

// The order is that of the category numbers, because the grid uses the category as an index into
// these icons without a check. A further category needs its icon here.
constexpr const char* category_icon_names[] = {
    "storeIconSm_hat.image",   "storeIconSm_gloves.image", "storeIconSm_shirt.image",
    "storeIconSm_pants.image", "storeIconSm_boots.image",  "storeIconSm_backpack.image",
};

constexpr int name_width = 300;
constexpr int price_width = 120;
constexpr std::uint32_t row_text_flags = 1;

struct point {
    float x, y;
};

// Offsets of a box's elements from the box's own place; boxes 0 to 3 make the left column top
// to bottom, 4 to 7 the right one.
point box_place(int box)
{
    // Box 3 lands at x 30, y 190 - 330 = -140, the bottom of the left column; box 5 has row 5 % 4
    // = 1 and lands at x 380, y 80.
    return {box < 4 ? 30.0f : 380.0f, 190.0f - 110.0f * float(box % 4)};
}

Ui::Xfm2 at(point origin, float dx, float dy)
{
    Ui::Xfm2 transform = Ui::IdentityXfm2();
    transform.t = {origin.x + dx, origin.y + dy};
    return transform;
}

boost::shared_ptr<image_control> add_mark(dialog& box, const char* image, point origin, float dx, float dy)
{
    boost::shared_ptr<image_control> mark = add_image(box, Ostrel::Image::GetByName(image), at(origin, dx, dy));
    mark->SetEnabled(false);
    return mark;
}

boost::shared_ptr<Ui::VisibleText> add_text(dialog& box, point origin, float dx, float dy)
{
    // The node starts with an empty layout and hangs under the dialog's node; its text comes when
    // a page is filled.
    return add_visible_text(box, new Ui::VisibleText(&box.Node(), Ostrel::TextLayout(), at(origin, dx, dy)));
}

void show(const boost::shared_ptr<image_control>& image, bool shown)
{
    image->SetAlpha(shown ? 1.0f : 0.0f);
}

void set_text(Ui::VisibleText& node, const char* text, const screen_font& font, int width)
{
    node.SetText(lay_out(text, font, width, Ostrel::Format::kAlignLeft, row_text_flags));
}

// The price of box 0 is not touched: it keeps the empty layout it was made with, since the other
// two fillers only get boxes from 1 on.
void fill_none_box(buttons_display& display, int category, const save_game_data* slot, const localization& texts)
{
    display.boxes[0]->SetEnabled(true);
    display.boxes[0]->SetImage(display.normal_box);
    show(display.locks[0], false);
    show(display.coin_icons[0], false);
    show(display.new_marks[0], false);
    show(display.icons[0], true);
    // A negative index means that the category has nothing equipped, which makes "None" the
    // equipped choice.
    show(display.equipped_marks[0], equipped_item_index(slot, category) < 0);
    set_text(*display.names[0], localize(&texts, "None"), display.font, name_width);
}

// The item must be in the catalogue, because its record is read without a check; refresh_item_grid
// tests that before the call. The record's id is also the key of the item's name in the texts.
void fill_item_box(buttons_display& display, int box, int category, int item, const save_game_data* slot,
                   const localization& texts)
{
    const int state = slot_item_state(slot, category, item);
    const item_record* record = get_item(category, item);
    const bool owned = (state & item_owned) != 0;
    display.icons[box]->SetImage(display.category_icons[category]);
    display.boxes[box]->SetEnabled(true);
    display.boxes[box]->SetImage(owned ? display.normal_box : display.locked_box);
    show(display.locks[box], !owned);
    show(display.coin_icons[box], !owned);
    show(display.icons[box], true);
    // An equipped item never shows as new, even when it was never seen.
    show(display.equipped_marks[box], owned && (state & item_worn) != 0);
    show(display.new_marks[box], owned && (state & item_worn) == 0 && (state & item_seen) == 0);
    set_text(*display.names[box], localize(&texts, record->id), display.font, name_width);
    // The temporary string lives until the end of the whole statement, so its characters are still
    // there while set_text lays them out.
    set_text(*display.prices[box], owned ? "" : std::to_string(record->price).c_str(), display.font, price_width);
}

void empty_box(buttons_display& display, int box)
{
    display.boxes[box]->SetEnabled(false);
    display.boxes[box]->SetImage(display.locked_box);
    // A new kind of mark must join this list, or it would stay visible on the empty boxes of a
    // last page.
    for (const auto* images :
         {&display.locks, &display.coin_icons, &display.new_marks, &display.equipped_marks, &display.icons})
        show((*images)[box], false);
    set_text(*display.names[box], "", display.font, name_width);
    set_text(*display.prices[box], "", display.font, price_width);
}

}  // namespace

buttons_display make_item_grid(dialog& box, int category, const screen_font& font)
{
    buttons_display display;
    display.normal_box = Ostrel::Image::GetByName("itemBoxLong_normal.image");
    display.locked_box = Ostrel::Image::GetByName("itemBoxLong_locked.image");
    // The icons must be loaded before the loop below, which already picks one of them for each
    // box.
    for (const char* name : category_icon_names)
        display.category_icons.push_back(Ostrel::Image::GetByName(name));
    display.font = font;
    for (int i = 0; i < grid_boxes_per_page; ++i) {
        const point origin = box_place(i);
        boost::shared_ptr<button_control> button = add_button(box, display.locked_box, {}, {});
        // The ids run from 5 to 12 and the action button has 13, so a ninth box would take the
        // action button's id.
        button->SetId(grid_first_box_id + i);
        button->SetPosition(origin.x, origin.y);
        display.boxes.push_back(button);
        const boost::shared_ptr<image_control> icon =
            add_image(box, display.category_icons[category], at(origin, -100.0f, -40.0f));
        icon->SetEnabled(false);
        display.icons.push_back(icon);
        display.coin_icons.push_back(add_mark(box, "tinyIcon_coins.image", origin, 0.0f, -25.0f));
        display.names.push_back(add_text(box, origin, -140.0f, 5.0f));
        display.prices.push_back(add_text(box, origin, 30.0f, -25.0f));
        // Lock, new mark and equipped mark share one place. That works because the fillings show
        // at most one of them: the lock needs an item not owned, the equipped mark one that is
        // worn, the new mark one owned but neither worn nor seen.
        display.locks.push_back(add_mark(box, "itemLock.image", origin, 140.0f, -35.0f));
        display.new_marks.push_back(add_mark(box, "mark_new.image", origin, 140.0f, -35.0f));
        display.equipped_marks.push_back(add_mark(box, "mark_equipped.image", origin, 140.0f, -35.0f));
    }
    return display;
}

int item_page_count(int item_count)
{
    // Divides by seven and rounds up: 7 items give 13 / 7 = 1 page, 8 give 14 / 7 = 2, and no
    // items give 0 pages.
    return (item_count + grid_boxes_per_page - 2) / (grid_boxes_per_page - 1);
}

// boxes_per_page must not exceed the eight boxes made, and page must not be negative, as the item
// number is only tested against the upper end.
void refresh_item_grid(buttons_display& display, int boxes_per_page, int page, int category, const save_game_data* slot,
                       const localization& texts)
{
    fill_none_box(display, category, slot, texts);
    for (int box = 1; box < boxes_per_page; ++box) {
        // The "None" box takes a place on every page, hence the two subtractions: page 2, box 3
        // shows item 2 * 7 + 2 = 16.
        const int item = page * (boxes_per_page - 1) + (box - 1);
        if (item < item_count(category))
            fill_item_box(display, box, category, item, slot, texts);
        else
            empty_box(display, box);
    }
}

}  // namespace tal
