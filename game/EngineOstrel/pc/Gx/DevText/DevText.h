#pragma once
// Developer text: plain text in three bitmap fonts embedded in the program, drawn as
// alpha-blended quads through basic drawing's immediate path. Each rendering thread has a
// current font, text colour and backdrop which fall back to font 0, opaque white and no
// backdrop at the start of every frame. Text is taken as 7-bit characters.

#include <cstddef>
#include <cstdint>

#include "Gx/TextureShard/TextureShard.h"
#include "Win/Math/Xfm.h"

namespace Ostrel::DevText {

// A font built from an embedded image: its tables, its texture and a quad per glyph.
struct Font {
    struct Corner {
        float x, y, u, v;
    };
    struct Character {
        std::int8_t spaceBefore;
        std::int8_t spaceAfter;
        std::int8_t drop;
        std::int8_t backdropX;
        std::int8_t backdropY;
    };
    struct Glyph {
        std::uint16_t width, height, x, y;
    };

    Character characters[128];
    Glyph glyphs[256];
    std::int16_t ascent;
    std::int16_t descent;
    std::int16_t gap;
    unsigned textureWidthLog2;
    unsigned textureHeightLog2;
    Reference<TextureShard> texture;
    Corner quads[256][4];
};

// Reads and checks an image (every table and bitmap within its bytes, every glyph within the
// texture) and makes the font's texture. Throws Ostrel::Exception for a malformed image.
void BuildFont(Font& font, const void* image, std::size_t size);

// The font of the initialised subsystem; throws when there is none or the index is above 2.
const Font& GetFont(unsigned index);

// Anchor flags: which point of the text block sits at the placement's origin.
enum Anchor : std::uint32_t {
    kAnchorLeft = 1,  // else kAnchorRight, else the horizontal centre
    kAnchorRight = 2,
    kAnchorBottom = 4,  // unless kAnchorTop; else the vertical centre
    kAnchorTop = 8,
};
// Horizontal alignment of each line: 0 left, 1 centred, anything else right.
inline constexpr int kNoWrap = 0x7FFFFFFF;

// The calling thread's settings until the end of the frame. Each throws without the thread's
// graphics context; SelectFont also for an index above 2.
void SelectFont(unsigned index);
// 0xRRGGBB; the alpha stays as it is.
void SetColor(std::uint32_t colour);
void SetBackdrop(bool on);

// Lays the text out (length -1: up to its NUL; null: no text; wrap width kNoWrap or more: no
// wrapping) and records its drawing into the calling thread's display list.
void Draw(const Xfm<2, float>& placement, const char* text, int length, int wrapWidth, int alignment,
          std::uint32_t anchor);

// One line of the layout.
struct LineBreak {
    std::uint32_t first;  // byte offset of the line's first character
    std::uint16_t count;
    std::uint16_t width;
    std::uint32_t next;  // byte offset after the line
    bool wrapped;
};
// Breaks the line that starts at `position`, looking no further than `end`.
LineBreak BreakLine(const Font& font, const char* text, std::uint32_t position, std::uint32_t end, int wrapWidth,
                    bool skipLeadingSpaces);

// Links the subsystem into the registry unless it is there (Gx/Modules orders the engine's).
void Register();

}  // namespace Ostrel::DevText
