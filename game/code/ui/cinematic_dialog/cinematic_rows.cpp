/*
 * Loads a cutscene by probing the text sheet for consecutively numbered keys and building one
 * cinematic_row from each. A row's markup is cut into pages, its two portrait ids are checked
 * against the portrait table, and its background id is resolved to an image. The font set is built
 * once and shared by all the rows.
 */
#include "ui/cinematic_dialog/cinematic_rows.h"

#include <cstdio>

#include "Ui/Font/Font.h"
#include "Ui/TextLayout/Format.h"
#include "Ui/TextSheet/TextSheet.h"
#include "ui/cinematic_dialog/cinematic_tables.h"
#include "ui/frame_hooks/frame_hooks.h"

namespace tal {

namespace {

constexpr const char* text_font = "DedorivIvodor_BTN_Wide_XS.font";
constexpr std::int32_t page_width = 840;
constexpr std::int32_t lines_per_page = 2;
constexpr std::uint32_t page_box_flags = Ostrel::TextLayout::kLeft | Ostrel::TextLayout::kTop;
constexpr std::uint32_t replacement_glyph = '*';

Ostrel::FontSet dialog_fonts()
{
    const Ostrel::Reference<Ostrel::Font> font = Ostrel::Font::CreateByName(text_font);
    Ostrel::FontSet fonts;
    // Slot 1 sets its glyphs apart (the draw colours them) in the same font.
    for (unsigned slot = 0; slot < 2; ++slot)
        fonts.SetSlot(slot, font, font, font, font, replacement_glyph, slot);
    return fonts;
}

std::vector<Ostrel::TextLayout> pages_of(const char* text, const Ostrel::FontSet& fonts)
{
    const Ostrel::Reference<Ostrel::Format> format = Ostrel::Format::Create();
    format->AppendMarkup(fonts, text, Ostrel::kNoLimit, Ostrel::kNoLimit);
    std::vector<Ostrel::TextLayout> pages;
    // Each TakeLine uses up part of the format, which is what ends the loop: five lines give pages
    // of 2, 2 and 1.
    while (format->Count() != 0) {
        Ostrel::TextLayout page;
        for (int line = 0; line < lines_per_page && format->Count() != 0; ++line) {
            Ostrel::TextLine taken;
            format->TakeLine(page_width, Ostrel::Format::kAlignLeft, taken);
            page.AddLine(std::move(taken), 0);
        }
        page.Align(page_box_flags);
        pages.push_back(std::move(page));
    }
    // A text without lines still yields one blank page, which keeps the promise that a row has at
    // least one.
    if (pages.empty())
        pages.emplace_back();
    return pages;
}

// The portrait index of a "Left" or "Right" text, and its speaker.
int read_side(const std::string& id, std::string& speaker)
{
    // Without a "_" find returns npos and the whole id is kept: "Pip_3" gives "Pip", "Blank" stays
    // "Blank". The speaker is set even when the id names no portrait.
    speaker = id.substr(0, id.find('_'));
    // These ids mean that the side has no portrait; they must leave before the lookup, which would
    // treat them as unknown and end the process.
    if (id.empty() || id[0] == '<')
        return -1;
    const int index = find_cinematic_portrait(id);
    if (index < 0)
        ui_fatal_error("Portrait id \"" + id + "\" is unrecognized (this is case sensitive)");
    return index;
}

}  // namespace

std::vector<cinematic_row> load_cinematic_rows(const char* prefix)
{
    const Ostrel::Reference<Ostrel::TextSheet> sheet = Ostrel::TextSheet::CreateByName(cinematic_sheet);
    const Ostrel::FontSet fonts = dialog_fonts();
    std::vector<cinematic_row> rows;
    for (unsigned number = 1;; ++number) {
        char suffix[16];
        // The number is padded to two digits but may grow: "_01", "_10", "_100". The buffer has
        // room for the largest unsigned value.
        std::snprintf(suffix, sizeof suffix, "_%02u", number);
        const std::string name = prefix + std::string(suffix);
        const char* key = name.c_str();
        // A gap ends the cutscene: with "_01", "_02" and "_04" in the sheet, only two rows are
        // loaded.
        if (!sheet->HasKey(key))
            break;
        cinematic_row row;
        row.portrait[0] = read_side(sheet->Lookup(key, "Left"), row.speaker[0]);
        row.portrait[1] = read_side(sheet->Lookup(key, "Right"), row.speaker[1]);
        row.pages = pages_of(sheet->Lookup(key, "English"), fonts);
        row.voice = sheet->Lookup(key, "English Audio");
        // The extension is added only to a real name, so that an empty string goes on meaning no
        // voice.
        if (!row.voice.empty())
            row.voice += ".wave";
        row.background = Ostrel::Image::GetByName(cinematic_background_image(sheet->Lookup(key, "Special Background")));
        rows.push_back(std::move(row));
    }
    if (rows.empty())
        ui_fatal_error(std::string("Dialog prefix \"") + prefix + "\" is not represented in " + cinematic_sheet);
    return rows;
}

}  // namespace tal
