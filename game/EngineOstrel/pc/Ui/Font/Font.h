#pragma once
// Prebuilt bitmap fonts made from ".font" data files (Ui/Font/FontFile.h). One Ostrel::Font
// exists per open file and is shared by all its users through a table of 32 buckets; a font
// keeps its data file open, so its records and bitmaps stay valid while it lives. Fonts and their
// table belong to the game thread: counts are plain.

#include <cstdint>

#include "Ostrel/core/Counted.h"
#include "Ostrel/core/Reference.h"
#include "Ui/Font/FontFile.h"
#include "Win/DataFile/DataFile.h"

namespace Ostrel {

class Font;

template <>
struct ReferenceCounting<Font> {
    static void Add(Font* font);
    static void Release(Font* font);
};

class Font : public PlainCounted {
public:
    // The font of an open data file: the live one when the file already has one, else a new one.
    // A file that is not a valid font throws Ostrel::Exception naming it.
    static Reference<Font> Create(const DataFile& file);
    // Opens the named data file (a missing one throws its Ostrel::File::xBase) and returns its font.
    static Reference<Font> CreateByName(const char* name);
    // Drops one reference; the last one closes the file and frees the font.
    static void Release(Font* font);

    // The 1-based glyph index of the code point, or the default when the font lacks it.
    std::uint32_t FindGlyph(std::uint32_t codePoint, std::uint32_t defaultIndex) const;
    // The same with the code point's HashWord already known.
    std::uint32_t FindGlyphInBucket(std::uint32_t codePoint, std::uint32_t hash, std::uint32_t defaultIndex) const
    {
        return m_data.FindGlyph(codePoint, hash, defaultIndex);
    }
    // hashSum: the sum of both code points' HashWord, modulo 2^32.
    int Kerning(std::uint32_t hashSum, std::uint32_t left, std::uint32_t right) const
    {
        return m_data.Kerning(hashSum, left, right);
    }

    int Ascent() const { return m_data.Ascent(); }
    int Descent() const { return m_data.Descent(); }
    int LineGap() const { return m_data.LineGap(); }
    int LineHeight() const { return m_lineHeight; }
    std::uint32_t VariantCount() const { return m_data.VariantCount(); }
    std::uint32_t GlyphCount() const { return m_data.GlyphCount(); }

    FontGlyph Glyph(std::uint32_t index) const { return m_data.Glyph(index); }
    FontVariant Variant(std::uint32_t variant, std::uint32_t index) const { return m_data.Variant(variant, index); }

    const DataFile& File() const { return m_file; }
    std::uint32_t ReferenceCount() const { return referenceCount; }

    // Fonts alive now (for tests and tools).
    static unsigned LiveCount();

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

private:
    friend class FontTable;
    Font(const DataFile& file, std::uint32_t key);

    std::uint32_t m_key;
    Font* m_previous = nullptr;
    Font* m_next = nullptr;
    DataFile m_file;
    FontFile m_data;
    int m_lineHeight;
};

}  // namespace Ostrel
