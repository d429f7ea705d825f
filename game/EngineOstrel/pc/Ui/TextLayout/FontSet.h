#pragma once
// The fonts of marked-up text: ten slots, each with a regular, bold, italic and bold-italic
// font (any may be empty), the glyph each of them draws for characters it lacks, and an extra
// word whose low byte marks the glyphs set in that slot.

#include <cstdint>

#include "Ostrel/core/Reference.h"
#include "Ui/Font/Font.h"

namespace Ostrel {

class FontSet {
public:
    static constexpr unsigned kSlots = 10;
    enum Style : unsigned { kRegular = 0, kBold = 1, kItalic = 2, kBoldItalic = 3 };

    // Each font's default glyph is its glyph of the replacement code point, or 0 (nothing drawn,
    // no width) when it has none. A slot past 9 throws Ostrel::Exception.
    void SetSlot(unsigned slot, const Reference<Font>& regular, const Reference<Font>& bold,
                 const Reference<Font>& italic, const Reference<Font>& boldItalic, std::uint32_t replacement,
                 std::uint32_t extra);

    // The slot's font of the style, else the slot's regular font, else slot 0's regular font.
    // Throws Ostrel::Exception when even that is empty or the slot is past 9.
    const Reference<Font>& Select(unsigned slot, unsigned style, std::uint32_t& defaultGlyph) const;
    std::uint32_t Extra(unsigned slot) const;

private:
    struct Slot {
        Reference<Font> fonts[4];
        std::uint32_t defaults[4] = {};
        std::uint32_t extra = 0;
    };
    Slot m_slots[kSlots];
};

}  // namespace Ostrel
