// The credits' text over any bytes, laid out in the credits' two fonts (kit-made, the first with
// an outline variant, the second without), and the glyph textures the screen draws it with, on
// the recording Direct3D backend. Text that is not UTF-8 may throw the engine's exception;
// nothing else may go wrong, every glyph has its texture at a finite place, and the text's
// height is a size.

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Gx/Context/GlobalContext.h"
#include "Win/Os/Exception.h"
#include "d3d11/recording.h"
#include "font/FontWriter.h"
#include "ui/credits_screen/credits_text.h"

namespace {

std::shared_ptr<platform::d3d11::Recorder> g_recorder;
// Lives as long as the process, as the game's does.
std::shared_ptr<Ostrel::Gx::GlobalContext> g_context;

// Blocks of coverage for printable ASCII and a few letters beyond it, with the variant (when the
// font has one) grown by one all round.
tools::FontSource block_font(unsigned width, bool outlined)
{
    tools::FontSource font;
    font.ascent = 10;
    font.descent = -3;
    font.lineGap = 2;
    font.variantCount = outlined ? 1 : 0;
    std::vector<std::uint32_t> points;
    for (std::uint32_t c = 0x20; c < 0x7F; ++c)
        points.push_back(c);
    points.insert(points.end(), {0xE9, 0xF6, 0x2014, 0x266A});
    for (const std::uint32_t c : points) {
        tools::FontGlyphSource glyph;
        glyph.codePoint = c;
        glyph.bitmap.width = width + c % 3;
        glyph.bitmap.height = 9;
        glyph.bitmap.coverage.assign(std::size_t(glyph.bitmap.width) * 9, c == ' ' ? 0 : 12);
        glyph.drop = c == 'g' ? 2 : 0;
        if (outlined) {
            tools::FontVariantSource outline;
            outline.bitmap.width = glyph.bitmap.width + 2;
            outline.bitmap.height = 11;
            outline.bitmap.coverage.assign(std::size_t(outline.bitmap.width) * 11, 15);
            outline.x = -1;
            outline.y = -1;
            glyph.variants.push_back(outline);
        }
        font.glyphs.push_back(glyph);
    }
    font.kernings = {{'A', 'V', -2}};
    return font;
}

void write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fuzz_credits_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("OSTREL_RESOURCE_PATH", folder.c_str(), 1);
    write(folder / "DedorivIvodor_BTN_Wide_Small.font", tools::WriteFont(block_font(8, true)));
    write(folder / "DedorivIvodor_BTN_Wide_XS.font", tools::WriteFont(block_font(6, false)));
    g_recorder = std::make_shared<platform::d3d11::Recorder>();
    platform::d3d11::InstallBackend(g_recorder);
    g_context = Ostrel::Gx::GlobalContext::MakeRefDefault();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tal::credits_text text;
    try {
        text = tal::lay_out_credits(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const Ostrel::Exception&) {
        g_recorder->ClearLog();
        return 0;
    }
    if (!std::isfinite(text.height) || text.height < 0)
        __builtin_trap();
    for (const tal::credit_glyph& glyph : text.glyphs) {
        if (!glyph.glyph || !std::isfinite(glyph.x) || !std::isfinite(glyph.y))
            __builtin_trap();
    }
    g_recorder->ClearLog();
    return 0;
}
