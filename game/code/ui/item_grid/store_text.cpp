#include "ui/item_grid/store_text.h"

#include "Ui/TextLayout/Format.h"

namespace tal {

menu_font open_menu_font(const char* name)
{
    menu_font opened;
    opened.font = Ostrel::Font::CreateByName(name);
    opened.missing_glyph = int(opened.font->FindGlyph('*', 0));
    return opened;
}

Ostrel::TextLayout laid_out(const char* text, const menu_font& font, int width, int line_alignment,
                            std::uint32_t box_flags)
{
    Ostrel::TextLayout layout;
    Ostrel::LayoutText(text, Ostrel::kNoLimit, Ostrel::kNoLimit, font.font, std::uint32_t(font.missing_glyph), width,
                       line_alignment, box_flags, layout);
    return layout;
}

std::string purchase_question(const char* asking, int price)
{
    std::string question = std::string(asking) + " " + std::to_string(price) + "?";
    if (question.size() <= purchase_question_limit)
        return question;
    std::size_t end = purchase_question_limit;
    // Never end inside a character: step back over its continuation bytes to its lead byte.
    while (end > 0 && (static_cast<unsigned char>(question[end]) & 0xC0) == 0x80)
        --end;
    question.resize(end);
    return question;
}

}  // namespace tal
