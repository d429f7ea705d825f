#pragma once
// The credits' text: "credits.txt", marked-up, laid out centred in lines of 1280 with the two
// credits fonts, and the glyph textures it is drawn with.

#include <string>
#include <vector>

#include "Ui/GlyphTexture/GlyphTexture.h"

namespace tal {

struct credit_glyph {
    float x;
    float y;
    Ostrel::Reference<Ostrel::GlyphTexture> glyph;
    // The font's first extra variant, for plain glyphs only.
    Ostrel::Reference<Ostrel::GlyphTexture> outline;
};

struct credits_text {
    // Every glyph but the fonts' glyph 0, with its place in the box, which hangs below its anchor.
    std::vector<credit_glyph> glyphs;
    // The box's height; 0 for a text of no lines.
    float height = 0.0f;
};

// A missing file is an empty text: the screen still scrolls its empty box and rests.
std::string read_credits();
// Text that is not UTF-8 throws Ostrel::Exception.
credits_text lay_out_credits(const std::string& text);

}  // namespace tal
