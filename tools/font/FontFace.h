#pragma once
// A TrueType file opened by FreeType: read once, whole, through the kit's shared read (so a pipe
// serves as a file does), and kept in memory for as long as FreeType reads its glyphs from it.
// Every font made from it renders from this one face.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

class FontFace {
public:
    // Throws std::runtime_error naming the path when the file cannot be read or FreeType finds no
    // font in it.
    explicit FontFace(const std::string& path);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    FT_Face Get() const { return m_face; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::vector<std::uint8_t> m_bytes;
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

}  // namespace tools
