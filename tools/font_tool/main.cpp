// ostrel_font: makes and lists ".font" files.
//
//   ostrel_font build [--size pixels] [--outline radius] [--shadow dx dy] font.ttf out.font
//   ostrel_font list file.font
//
// build renders printable ASCII, Latin-1 and typographic punctuation with an outline variant
// (0) and a shadow variant (1); list prints the metrics, every glyph and the kerning count, or
// the reader's own message and exit code 1 for a file the engine would refuse.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "Ui/Font/FontFile.h"
#include "Win/Os/Exception.h"
#include "font/FontBuilder.h"
#include "font/FontWriter.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: ostrel_font build [--size pixels] [--outline radius] [--shadow dx dy] "
                         "font.ttf out.font\n       ostrel_font list file.font\n");
    return 2;
}

int Build(int argc, char** argv)
{
    tools::FontBuildOptions options;
    options.codePoints = tools::DefaultFontCodePoints();
    int at = 2;
    for (; at < argc && argv[at][0] == '-' && argv[at][1] == '-'; ++at) {
        const std::string option = argv[at];
        if (option == "--size" && at + 1 < argc)
            options.pixelSize = unsigned(std::stoul(argv[++at]));
        else if (option == "--outline" && at + 1 < argc)
            options.outlineRadius = unsigned(std::stoul(argv[++at]));
        else if (option == "--shadow" && at + 2 < argc) {
            options.shadowX = std::stoi(argv[++at]);
            options.shadowY = std::stoi(argv[++at]);
        } else
            return Usage();
    }
    if (argc - at != 2)
        return Usage();
    const std::vector<std::uint8_t> file = tools::WriteFont(tools::BuildFontSource(argv[at], options));
    std::ofstream out(argv[at + 1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    if (!out) {
        std::fprintf(stderr, "ostrel_font: cannot write %s\n", argv[at + 1]);
        return 1;
    }
    return 0;
}

int List(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "ostrel_font: cannot read %s\n", path);
        return 1;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    const Ostrel::FontFile font(bytes.data(), bytes.size(), path);
    std::printf("%s: %u glyphs, %u variants, %u kerning pairs, ascent %d, descent %d, line gap %d, "
                "buckets 2^%u and 2^%u\n",
                path, font.GlyphCount(), font.VariantCount(), font.KerningCount(), font.Ascent(), font.Descent(),
                font.LineGap(), font.GlyphBucketBits(), font.KerningBucketBits());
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

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    try {
        if (command == "build")
            return Build(argc, argv);
        if (command == "list" && argc == 3)
            return List(argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ostrel_font: %s\n", error.what());
        return 1;
    }
    return Usage();
}
