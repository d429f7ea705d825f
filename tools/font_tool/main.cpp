// ostrel_font: makes and lists ".font" files.
//
//   ostrel_font build [--size pixels] [--outline radius] [--shadow dx dy] font.ttf out.font
//   ostrel_font list file.font
//
// build renders printable ASCII, Latin-1 and typographic punctuation with an outline variant
// (0) and a shadow variant (1); list prints the metrics, every glyph and the kerning count, or
// the reader's own message and exit code 1 for a file the engine would refuse.

#include <cstdio>
#include <string>
#include <vector>

#include "Ui/Font/FontFile.h"
#include "command_line/CommandLine.h"
#include "files/Files.h"
#include "font/FontBuilder.h"
#include "font/FontWriter.h"

namespace {

constexpr const char* kUsage =
    "usage: ostrel_font build [--size pixels] [--outline radius] [--shadow dx dy] font.ttf out.font\n"
    "       ostrel_font list file.font\n"
    "  --size     the size to render at in pixels, 1 to 256 (16)\n"
    "  --outline  the outline's radius in pixels, 0 to 16 (1)\n"
    "  --shadow   the shadow's offset from the outline in pixels, x and y, each -64 to 64 (2 -2)\n";

// The largest glyphs fit the engine's glyph texture page with their outline, and the outline's
// dilation stays quick to render.
constexpr int kLargestSize = 256;
constexpr int kLargestOutline = 16;
constexpr int kFarthestShadow = 64;

int Build(const std::vector<std::string>& args)
{
    tools::FontBuildOptions options;
    options.codePoints = tools::DefaultFontCodePoints();
    std::vector<std::string> paths;
    for (std::size_t at = 1; at < args.size(); ++at) {
        const std::string& arg = args[at];
        if (arg == "--size") {
            options.pixelSize = unsigned(tools::ParseWholeNumber(arg, tools::OptionValue(args, at), 1, kLargestSize));
        } else if (arg == "--outline") {
            options.outlineRadius =
                unsigned(tools::ParseWholeNumber(arg, tools::OptionValue(args, at), 0, kLargestOutline));
        } else if (arg == "--shadow") {
            options.shadowX =
                tools::ParseWholeNumber(arg, tools::OptionValue(args, at), -kFarthestShadow, kFarthestShadow);
            options.shadowY =
                tools::ParseWholeNumber(arg, tools::OptionValue(args, at), -kFarthestShadow, kFarthestShadow);
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw tools::xUsage("unknown option \"" + arg + "\"");
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() != 2)
        throw tools::xUsage("give one TrueType font and the font to write");
    tools::ReplaceFile(paths[1], tools::WriteFont(tools::BuildFontSource(tools::FontFace(paths[0]), options)));
    return 0;
}

int List(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = tools::ReadFile(path);
    const Ostrel::FontFile font(bytes.data(), bytes.size(), path.c_str());
    std::printf("%s: %u glyphs, %u variants, %u kerning pairs, ascent %d, descent %d, line gap %d, "
                "buckets 2^%u and 2^%u\n",
                path.c_str(), font.GlyphCount(), font.VariantCount(), font.KerningCount(), font.Ascent(),
                font.Descent(), font.LineGap(), font.GlyphBucketBits(), font.KerningBucketBits());
    for (std::uint32_t index = 1; index <= font.GlyphCount(); ++index) {
        const Ostrel::FontGlyph glyph = font.Glyph(index);
        std::printf("  %5u U+%04X %3u x %-3u before %d after %d drop %d", index, glyph.codePoint, glyph.width,
                    glyph.height, glyph.spaceBefore, glyph.spaceAfter, glyph.drop);
        for (std::uint32_t v = 0; v < font.VariantCount(); ++v) {
            const Ostrel::FontVariant variant = font.Variant(v, index);
            std::printf("  [%u] %u x %u at %d, %d", v, variant.width, variant.height, variant.x, variant.y);
        }
        std::printf("\n");
    }
    return 0;
}

int Run(const std::vector<std::string>& args)
{
    if (!args.empty() && args[0] == "build")
        return Build(args);
    if (args.size() == 2 && args[0] == "list")
        return List(args[1]);
    throw tools::xUsage(args.empty() ? "say build or list" : "cannot run \"" + args[0] + "\" with these arguments");
}

}  // namespace

int main(int argc, char** argv)
{
    return tools::RunCommandLine("ostrel_font", kUsage, argc, argv, Run);
}
