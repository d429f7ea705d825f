/*
 * Supplies font data and a place on disk for it. DataFolder points an environment variable at a
 * temporary folder and undoes both on destruction, while BlockFont builds a font source in memory,
 * which a test serialises and passes to Write.
 */
#include "engine/Ui/Support/ui_fixtures.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace Ostrel::Testing {

// The process id keeps test processes running at the same time apart; two objects in one process
// would share the folder.
DataFolder::DataFolder() : m_path(std::filesystem::temp_directory_path() / ("ui_test_" + std::to_string(::getpid())))
{
    std::filesystem::create_directories(m_path);
    ::setenv("OSTREL_RESOURCE_PATH", m_path.c_str(), 1);
}

DataFolder::~DataFolder()
{
    ::unsetenv("OSTREL_RESOURCE_PATH");
    // With an error code remove_all reports a failure without throwing, which would end the
    // program from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void DataFolder::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
{
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    std::ofstream(m_path / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

tools::FontSource BlockFont(unsigned width, const std::vector<std::uint32_t>& extra)
{
    tools::FontSource font;
    font.ascent = 8;
    font.descent = -2;
    font.lineGap = 1;
    font.variantCount = 1;
    std::vector<std::uint32_t> points;
    for (std::uint32_t c = 0x20; c < 0x7F; ++c)
        points.push_back(c);
    points.push_back(0xA0);
    points.insert(points.end(), extra.begin(), extra.end());
    for (const std::uint32_t c : points) {
        tools::FontGlyphSource glyph;
        glyph.codePoint = c;
        glyph.bitmap.width = width;
        glyph.bitmap.height = 8;
        const bool blank = c == 0x20 || c == 0xA0;
        glyph.bitmap.coverage.assign(std::size_t(width) * 8, blank ? 0 : 15);
        glyph.drop = c == 'g' ? 2 : 0;
        tools::FontVariantSource outline;
        outline.bitmap.width = width + 4;
        outline.bitmap.height = 12;
        outline.bitmap.coverage.assign(std::size_t(width + 4) * 12, blank ? 0 : 15);
        // Shifting by 2 centres the 4 extra pixels: for width 10 the outline is 14 wide and spans
        // -2 to 12.
        outline.x = outline.y = -2;
        glyph.variants.push_back(outline);
        font.glyphs.push_back(std::move(glyph));
    }
    return font;
}

}  // namespace Ostrel::Testing
