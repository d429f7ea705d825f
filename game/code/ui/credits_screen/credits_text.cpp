/*
 * Reads the credits file into a string and turns its markup into placed glyph textures and a total
 * height. The whole text is laid out once, in lay_out_credits; the two helpers then take from the
 * layout what the screen needs, so the layout itself can be dropped.
 */
#include "ui/credits_screen/credits_text.h"

#include "Ui/Font/Font.h"
#include "Ui/TextLayout/Format.h"
#include "Ui/TextLayout/TextLayout.h"
#include "Win/DataFile/DataFile.h"
#include "Win/File/File.h"
#include "Win/Os/Trace.h"

namespace tal {

namespace {

constexpr const char* credits_file = "credits.txt";
constexpr std::int32_t layout_width = 1280;
// The box hangs below its anchor: the first line enters from the bottom of the screen.
constexpr std::uint32_t box_flags = Ostrel::TextLayout::kTop;

Ostrel::FontSet credit_fonts()
{
    Ostrel::FontSet fonts;
    // The last argument is the style that glyphs_of finds on each glyph: slot 0 is plain and may
    // get an outline, slot 1 does not.
    fonts.SetSlot(0, Ostrel::Font::CreateByName("DedorivIvodor_BTN_Wide_Small.font"), {}, {}, {}, '*', 0);
    fonts.SetSlot(1, Ostrel::Font::CreateByName("DedorivIvodor_BTN_Wide_XS.font"), {}, {}, {}, '*', 1);
    return fonts;
}

std::vector<credit_glyph> glyphs_of(const Ostrel::TextLayout& layout)
{
    std::vector<credit_glyph> glyphs;
    for (std::size_t i = 0; i < layout.GlyphCount(); ++i) {
        const Ostrel::TextLayoutGlyph& laid = layout.Glyph(i);
        if (laid.index == 0)
            continue;
        credit_glyph glyph{float(laid.x), float(laid.y), Ostrel::GlyphTexture::Get(*laid.font, laid.index, -1), {}};
        // The count is checked first because variant 0 exists only in a font with extra variants;
        // -1 above asks for the glyph itself.
        if (laid.style == 0 && laid.font->VariantCount() > 0)
            glyph.outline = Ostrel::GlyphTexture::Get(*laid.font, laid.index, 0);
        glyphs.push_back(std::move(glyph));
    }
    return glyphs;
}

float layout_height(const Ostrel::TextLayout& layout)
{
    // A text without lines has no box to measure, so its height is fixed at 0.
    if (layout.LineCount() == 0)
        return 0.0f;
    const Ostrel::TextBox& box = layout.LayoutBounds();
    return float(box.maxY - box.minY);
}

}  // namespace

std::string read_credits()
{
    try {
        const Ostrel::DataFile file = Ostrel::DataFile::Open(credits_file);
        // The bytes are copied by size, so they need no terminator and outlive the file object.
        return std::string(static_cast<const char*>(file.Data()), file.Size());
    } catch (const Ostrel::File::xBase& error) {
        // Only file errors become an empty text; other exceptions pass on to the caller.
        Ostrel::Trace("%s: %s; the credits are empty\n", credits_file, error.what());
        return {};
    }
}

credits_text lay_out_credits(const std::string& text)
{
    Ostrel::TextLayout layout;
    {
        // The font set is needed only during the layout; glyphs_of reaches the fonts through the
        // layout's glyphs.
        const Ostrel::FontSet fonts = credit_fonts();
        Ostrel::LayoutMarkupText(text.data(), text.size(), Ostrel::kNoLimit, fonts, layout_width,
                                 Ostrel::Format::kAlignCentre, box_flags, layout);
    }
    return {glyphs_of(layout), layout_height(layout)};
}

}  // namespace tal
