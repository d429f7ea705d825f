#pragma once
// Glyph textures: one glyph bitmap of a font (the glyph itself or one of its variants) expanded
// into a small RGBA texture on a shared texture page, drawn as one quad through basic drawing.
// They are made on first use and shared through a process-wide cache of 1024 buckets keyed by
// the font file's name hash, the glyph index and the variant. Any thread may get, draw and
// release them: counts are interlocked and the cache has one lock.
//
// Point sampling a glyph drawn smaller than its bitmap skips whole texel rows and columns: a
// one-texel bar of "B" or "E" that falls between two pixel centres vanishes. A glyph drawn
// scaled down is therefore drawn from a reduction of its bitmap to that scale, one texel a pixel.

#include <cstdint>
#include <vector>

#include "Gx/TextureShard/TextureShard.h"
#include "Ostrel/core/Counted.h"
#include "Ostrel/core/Reference.h"
#include "Ui/Font/Font.h"
#include "Win/Math/Xfm.h"

namespace Ostrel {

class GlyphTextureCache;

class GlyphTexture : public CountedHeader {
public:
    struct Corner {
        float x, y, u, v;
    };

    // The texture of glyph index of the font (variant -1) or of its variant, made when there is
    // none alive. A bitmap too large for a texture page throws Ostrel::Exception.
    static Reference<GlyphTexture> Get(const Font& font, std::uint32_t index, int variant);

    // Records one quad of the texture into the calling thread's display list, alpha-blended in
    // the colour 0xRRGGBB; with the depth flag it is depth-tested. Alpha 0 records nothing.
    // A transform whose basis scales x and y alike by less than 1, without turning, is taken to
    // map onto the target's pixels, as the UI's pixel projection does: the quad then shows the
    // reduction to that scale (Reduced) from the nearest whole pixel.
    static void Draw(GlyphTexture* texture, const Xfm<3, float>& transform, bool depth, std::uint32_t colour,
                     std::uint32_t alpha);
    static void Draw2D(GlyphTexture* texture, const Xfm<2, float>& transform, std::uint32_t colour,
                       std::uint32_t alpha);

    // The glyph's bitmap reduced to the scale (above 0, below 1) on a grid of pixels anchored at
    // the glyph's origin (ReduceGlyphBitmap), with its corners in those pixels. The last
    // reduction made is kept for the next call at the same scale.
    Reference<GlyphTexture> Reduced(float scale);
    // 1 at the font's own size.
    float Scale() const { return m_scale; }

    std::uint32_t FontNameHash() const { return m_fontNameHash; }
    std::uint32_t GlyphIndex() const { return m_index; }
    int Variant() const { return m_variant; }
    unsigned Width() const { return m_width; }
    unsigned Height() const { return m_height; }
    // Corners in the order (x0, y0), (x0, y1), (x1, y0), (x1, y1).
    const Corner* Corners() const { return m_corners; }
    const TextureShard& Shard() const { return *m_shard; }

    // Glyph textures alive now (for tests and tools).
    static unsigned LiveCount();

    GlyphTexture(const GlyphTexture&) = delete;
    GlyphTexture& operator=(const GlyphTexture&) = delete;

private:
    friend class GlyphTextureCache;
    GlyphTexture(std::uint32_t key, const Font& font, std::uint32_t index, int variant);
    // The reduction of a texture of the cache, which it keeps; it is in no bucket.
    GlyphTexture(const GlyphTexture* full, float scale);
    static void Destroy(void* texture);
    static void DestroyReduction(void* texture);
    void Upload(const std::vector<std::uint8_t>& texels, unsigned widthLog2, unsigned heightLog2);

    std::uint32_t m_key;
    GlyphTexture* m_previous = nullptr;
    GlyphTexture* m_next = nullptr;
    std::uint32_t m_fontNameHash;
    std::uint32_t m_index;
    int m_variant;
    std::uint16_t m_width = 0;
    std::uint16_t m_height = 0;
    std::int16_t m_x = 0;
    std::int16_t m_y = 0;
    Corner m_corners[4];
    Reference<TextureShard> m_shard;
    // The bitmap's bytes, kept to reduce it; none in a reduction.
    std::vector<std::uint8_t> m_bitmap;
    float m_scale = 1.0f;
    // Guarded by the cache's lock.
    Reference<GlyphTexture> m_reduction;
};

// log2 of the texture side for a bitmap side: the smallest power of two above the side, at
// least 8.
unsigned GlyphTextureSideLog2(unsigned side);

// The texels (bytes r, g, b, a) of a 4-bit bitmap in a texture of the given size: nibble n,
// low nibble first, becomes (255, 255, 255, 17 n); what the bitmap does not cover is 0.
std::vector<std::uint8_t> ExpandGlyphBitmap(const std::uint8_t* bitmap, unsigned width, unsigned height,
                                            unsigned textureWidth, unsigned textureHeight);

// A 4-bit bitmap whose lower-left corner lies at (x, y) texels from the glyph's origin, reduced to
// the scale on the grid of whole pixels that has a corner at the origin: each pixel's alpha is
// the share of it that the bitmap's coverage fills, so every stroke keeps its ink however thin.
struct ReducedGlyphBitmap {
    // The lower-left pixel of the result, from the origin.
    std::int32_t x = 0;
    std::int32_t y = 0;
    unsigned width = 0;
    unsigned height = 0;
    // Alpha 0 to 255, rows top first.
    std::vector<std::uint8_t> alpha;
};
ReducedGlyphBitmap ReduceGlyphBitmap(const std::uint8_t* bitmap, unsigned width, unsigned height, std::int32_t x,
                                     std::int32_t y, float scale);

}  // namespace Ostrel
