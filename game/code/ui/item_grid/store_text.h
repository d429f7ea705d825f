#pragma once
// The texts of the stores: their fonts with the glyph drawn for characters a font lacks, the
// layouts they lay out, and the purchase question.

#include <cstdint>
#include <string>

#include "Ostrel/core/Reference.h"
#include "Ui/Font/Font.h"
#include "Ui/TextLayout/TextLayout.h"

namespace tal {

struct menu_font {
    Ostrel::Reference<Ostrel::Font> font;
    // The font's "*", 0 when it has none.
    int missing_glyph = 0;
};

menu_font open_menu_font(const char* name);

// The whole text in one layout; line alignment 0 left, 1 right, 2 centre.
Ostrel::TextLayout laid_out(const char* text, const menu_font& font, int width, int line_alignment,
                            std::uint32_t box_flags);

// The question's longest form in bytes: the stores format it into 256 bytes.
inline constexpr std::size_t purchase_question_limit = 255;
// "<asking> <price>?", cut at a character boundary so that it stays within the limit.
std::string purchase_question(const char* asking, int price);

}  // namespace tal
