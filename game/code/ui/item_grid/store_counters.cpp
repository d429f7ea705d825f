/*
 * Lays out the coin count and the page number as centred texts and places the coin icon by the
 * measured width of the count.
 */
#include "ui/item_grid/store_counters.h"

#include <string>

#include "Ui/TextLayout/Format.h"

namespace tal {

namespace {

constexpr int counter_width = 100;

}  // namespace

void show_coin_count(int coins, Ostrel::Ui::VisibleText& counter, const screen_font& font, image_control& icon, int gap)
{
    const Ostrel::TextLayout layout =
        lay_out(std::to_string(coins).c_str(), font, counter_width, Ostrel::Format::kAlignCentre, 0);
    counter.SetText(layout);
    const Ostrel::Ui::Xfm2& place = counter.Transform();
    // A number 41 wide with a gap of 50 puts the icon 20 + 50 = 70 to the left, as the half is
    // rounded down. The width must come from the new layout, so the icon is moved on every change.
    const int offset = layout.Width() / 2 + gap;
    icon.SetPosition(place.t.x - float(offset), place.t.y);
}

void show_page_number(int page, int page_count, Ostrel::Ui::VisibleText& label, const screen_font& font)
{
    const std::string text = std::to_string(page + 1) + "/" + std::to_string(page_count);
    label.SetText(lay_out(text.c_str(), font, counter_width, Ostrel::Format::kAlignCentre, 0));
}

}  // namespace tal
