// Layout with markup over arbitrary bytes: the first two bytes choose the width, the line
// alignment and the box flags, the rest is the text with its byte length. Malformed UTF-8 may
// throw the engine's exception; nothing else may go wrong, and every glyph of the result must
// belong to one of the set's fonts.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Ui/TextLayout/TextLayout.h"
#include "Win/Os/Exception.h"
#include "font/FontWriter.h"

namespace {

Ostrel::FontSet* g_fonts;

tools::FontSource Font(unsigned width, int drop)
{
    tools::FontSource font;
    font.ascent = 9;
    font.descent = -3;
    font.lineGap = 2;
    for (std::uint32_t c = 0x20; c < 0x7F; ++c) {
        tools::FontGlyphSource glyph;
        glyph.codePoint = c;
        glyph.bitmap.width = width + c % 3;
        glyph.bitmap.height = 7;
        glyph.bitmap.coverage.assign(std::size_t(glyph.bitmap.width) * 7, 9);
        glyph.spaceBefore = int(c % 2);
        glyph.spaceAfter = -int(c % 2);
        glyph.drop = drop;
        font.glyphs.push_back(glyph);
    }
    font.kernings = {{'A', 'V', -2}, {'T', 'o', -1}};
    return font;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fuzz_text_layout_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("OSTREL_RESOURCE_PATH", folder.c_str(), 1);
    const char* names[] = {"regular.font", "bold.font", "small.font"};
    for (int i = 0; i < 3; ++i) {
        const std::vector<std::uint8_t> bytes = tools::WriteFont(Font(4 + unsigned(i) * 2, i - 1));
        std::ofstream(folder / names[i], std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    g_fonts = new Ostrel::FontSet;
    const auto open = [](const char* name) { return Ostrel::Font::CreateByName(name); };
    g_fonts->SetSlot(0, open("regular.font"), open("bold.font"), nullptr, open("small.font"), '?', 0);
    g_fonts->SetSlot(3, open("small.font"), nullptr, open("bold.font"), nullptr, '#', 3);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::int32_t width = data[0] == 255 ? -1 : std::int32_t(data[0]) * 2;
    const int alignment = data[1] % 3;
    const std::uint32_t flags = data[1] >> 2 & 15;
    Ostrel::TextLayout layout;
    try {
        Ostrel::LayoutMarkupText(reinterpret_cast<const char*>(data + 2), size - 2, Ostrel::kNoLimit, *g_fonts, width,
                                 alignment, flags, layout);
    } catch (const Ostrel::Exception&) {
        return 0;
    }
    for (std::size_t i = 0; i < layout.GlyphCount(); ++i) {
        const Ostrel::TextLayoutGlyph& glyph = layout.Glyph(i);
        if (!glyph.font || glyph.index > glyph.font->GlyphCount() || glyph.line >= layout.LineCount())
            __builtin_trap();
    }
    return 0;
}
