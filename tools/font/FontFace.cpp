/*
 * Opens a font from bytes held in memory and releases the face before its library; the bytes,
 * being a member, go after both.
 */
#include "font/FontFace.h"

#include <stdexcept>

#include "files/Files.h"

namespace tools {

FontFace::FontFace(const std::string& path) : m_path(path), m_bytes(ReadFile(path))
{
    if (FT_Init_FreeType(&m_library) != 0)
        throw std::runtime_error("FreeType cannot start");
    if (FT_New_Memory_Face(m_library, m_bytes.data(), FT_Long(m_bytes.size()), 0, &m_face) != 0) {
        // The destructor does not run when a constructor throws, so the library is released here.
        FT_Done_FreeType(m_library);
        throw std::runtime_error("cannot read \"" + path + "\": FreeType finds no font in it");
    }
}

FontFace::~FontFace()
{
    FT_Done_Face(m_face);
    FT_Done_FreeType(m_library);
}

}  // namespace tools
