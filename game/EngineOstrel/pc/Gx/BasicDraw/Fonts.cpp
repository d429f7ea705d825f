/*
 * Hands out the addresses and sizes of three font images that are linked into the program as byte
 * arrays, so callers need no file access and must not free them.
 */
#include <cstddef>

#include "Gx/BasicDraw/BasicDraw.h"

// Defined by the source that the build generates with devfont_embed.
namespace Ostrel::BasicDraw::DevTextFontData {
extern const unsigned char kFont0[];
extern const unsigned char kFont1[];
extern const unsigned char kFont2[];
extern const std::size_t kFont0Size;
extern const std::size_t kFont1Size;
extern const std::size_t kFont2Size;
}  // namespace Ostrel::BasicDraw::DevTextFontData

namespace Ostrel::BasicDraw {

const void* GetDevTextFont0()
{
    return DevTextFontData::kFont0;
}

const void* GetDevTextFont1()
{
    return DevTextFontData::kFont1;
}

const void* GetDevTextFont2()
{
    return DevTextFontData::kFont2;
}

// Fonts are numbered from 0 to 2, matching the three getters; a number of 3 or more gives size 0
// instead of reading past the array.
std::size_t GetDevTextFontSize(unsigned font)
{
    const std::size_t sizes[3] = {DevTextFontData::kFont0Size, DevTextFontData::kFont1Size,
                                  DevTextFontData::kFont2Size};
    return font < 3 ? sizes[font] : 0;
}

}  // namespace Ostrel::BasicDraw
