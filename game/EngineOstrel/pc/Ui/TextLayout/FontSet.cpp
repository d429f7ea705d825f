/*
 * Holds fonts by slot and style and picks one for text, falling back when a style is not set.
 * SetSlot fills a slot and looks up each font's replacement glyph in advance; Select returns a
 * font together with that glyph's index.
 */
#include "Ui/TextLayout/FontSet.h"

#include "Win/Os/Exception.h"

namespace Ostrel {

namespace {

void CheckSlot(unsigned slot, const char* caller)
{
    if (slot >= FontSet::kSlots)
        ThrowFormat("%s - there is no font slot %u (0 to 9)", caller, slot);
}

}  // namespace

void FontSet::SetSlot(unsigned slot, const Reference<Font>& regular, const Reference<Font>& bold,
                      const Reference<Font>& italic, const Reference<Font>& boldItalic, std::uint32_t replacement,
                      std::uint32_t extra)
{
    CheckSlot(slot, "FontSet::SetSlot()");
    Slot& s = m_slots[slot];
    const Reference<Font>* fonts[4] = {&regular, &bold, &italic, &boldItalic};
    for (int style = 0; style < 4; ++style) {
        s.fonts[style] = *fonts[style];
        // The 0 stored for a missing font is not handed out, as Select tests the font first.
        s.defaults[style] = s.fonts[style] ? s.fonts[style]->FindGlyph(replacement, 0) : 0;
    }
    s.extra = extra;
}

// Tries the style asked for, then the slot's regular font, then slot 0's regular, and throws if
// that is missing too. The default glyph comes from the font returned, since an index means
// something only within its own font.
const Reference<Font>& FontSet::Select(unsigned slot, unsigned style, std::uint32_t& defaultGlyph) const
{
    CheckSlot(slot, "FontSet::Select()");
    const Slot& s = m_slots[slot];
    style &= 3;
    if (s.fonts[style]) {
        defaultGlyph = s.defaults[style];
        return s.fonts[style];
    }
    if (s.fonts[kRegular]) {
        defaultGlyph = s.defaults[kRegular];
        return s.fonts[kRegular];
    }
    if (!m_slots[0].fonts[kRegular])
        Throw("FontSet::Select() - slot 0 has no regular font");
    defaultGlyph = m_slots[0].defaults[kRegular];
    return m_slots[0].fonts[kRegular];
}

std::uint32_t FontSet::Extra(unsigned slot) const
{
    CheckSlot(slot, "FontSet::Extra()");
    return m_slots[slot].extra;
}

}  // namespace Ostrel
