/*
 * Opens the front end's fonts, lays text out in them and turns counts and times into text. The
 * glyph for missing characters is looked up once, when a font is opened, and travels with the font
 * into every layout made here.
 */
#include <cstdio>

#include "Ui/TextLayout/Format.h"
#include "ui/screen_frame/screen_frame.h"

namespace tal {

screen_font open_screen_font(const char* name)
{
    screen_font opened;
    opened.font = Ostrel::Font::CreateByName(name);
    opened.missing = opened.font->FindGlyph('*', 0);
    return opened;
}

screen_fonts open_screen_fonts()
{
    return {open_screen_font("DedorivIvodor_BTN_Wide_Small.font"), open_screen_font("DedorivIvodor_BTN_Wide_XS.font"),
            open_screen_font("DedorivIvodor_BTN_Wide_XXS.font")};
}

Ostrel::TextLayout lay_out(const char* text, const screen_font& font, int width, int alignment, std::uint32_t box_flags)
{
    Ostrel::TextLayout layout;
    Ostrel::LayoutText(text, Ostrel::kNoLimit, Ostrel::kNoLimit, font.font, font.missing, width, alignment, box_flags,
                       layout);
    return layout;
}

Ostrel::TextLayout lay_out_centred(const char* text, const screen_font& font, int width)
{
    return lay_out(text, font, width, Ostrel::Format::kAlignCentre);
}

boost::shared_ptr<Ostrel::Ui::VisibleText> add_free_text(dialog& box, const Ostrel::TextLayout& layout, float x,
                                                         float y)
{
    Ostrel::Ui::Xfm2 place = Ostrel::Ui::IdentityXfm2();
    place.t = {x, y};
    return add_visible_text(box, new Ostrel::Ui::VisibleText(&box.Node(), layout, place));
}

// Copies the digits and puts a comma wherever a multiple of three remain. The sign is copied first
// and the first digit never gets a comma, so -4200 becomes "-4,200" and -123 stays "-123" and not
// "-,123".
std::string grouped_digits(int value)
{
    const std::string digits = std::to_string(value);
    const std::size_t sign = value < 0 ? 1 : 0;
    std::string grouped = digits.substr(0, sign);
    for (std::size_t i = sign; i < digits.size(); ++i) {
        if (i > sign && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

// Both divisions round down, so an unfinished minute is dropped: 21599 frames are 359 seconds,
// shown as "00:05". From 100 hours on the hours take three digits.
std::string hours_minutes(int frames)
{
    constexpr int frames_per_second = 60;
    const int seconds = frames / frames_per_second;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 3600, seconds / 60 % 60);
    return text;
}

}  // namespace tal
