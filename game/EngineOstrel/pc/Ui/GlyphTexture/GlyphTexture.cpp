/*
 * Keeps one reference-counted texture per font glyph or variant in a hashed cache and records the
 * quads that show it. Get looks the glyph up under the cache lock and, on a miss, expands its
 * 4-bit bitmap to RGBA and uploads it; the texture leaves the cache once its last reference goes.
 * Draw uses the full texture or, under a uniform shrink, a reduction averaged onto whole pixels,
 * which hangs off the full texture and sits in no bucket. The recorded command carries a bare
 * pointer for DrawQuad, so Draw also gives the display list a reference.
 */
#include "Ui/GlyphTexture/GlyphTexture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Gx/BasicDraw/BasicDraw.h"
#include "Gx/DisplayList/DisplayList.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Ostrel/core/Atomic.h"
#include "Ostrel/core/SingletonHolder.h"
#include "Win/Hash/Hash.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Memory.h"
#include "Win/Thread/CriticalSection.h"

namespace Ostrel {

// Bucket lists of bare pointers that own nothing: Get links a texture and Destroy unlinks it.
// Find, Link and Unlink take no lock themselves, so the caller must hold it around them.
class GlyphTextureCache {
public:
    static constexpr unsigned kBuckets = 1024;

    struct Bucket {
        GlyphTexture* head = nullptr;
        GlyphTexture* tail = nullptr;
    };

    CriticalSection lock;
    Bucket buckets[kBuckets];
    // Counts linked textures only, so reductions are not in it.
    unsigned live = 0;

    GlyphTexture* Find(std::uint32_t key, std::uint32_t fontNameHash, std::uint32_t index, int variant);

    void Link(GlyphTexture* texture)
    {
        Bucket& bucket = buckets[texture->m_key % kBuckets];
        texture->m_previous = bucket.tail;
        texture->m_next = nullptr;
        (bucket.tail != nullptr ? bucket.tail->m_next : bucket.head) = texture;
        bucket.tail = texture;
        ++live;
    }

    // Needs a texture that is linked, since its neighbours (or the bucket's ends) are patched from
    // its own pointers, which are left as they were.
    void Unlink(GlyphTexture* texture)
    {
        Bucket& bucket = buckets[texture->m_key % kBuckets];
        (texture->m_previous != nullptr ? texture->m_previous->m_next : bucket.head) = texture->m_next;
        (texture->m_next != nullptr ? texture->m_next->m_previous : bucket.tail) = texture->m_previous;
        --live;
    }
};

namespace {

// Constant-initialised, so it is usable before any dynamic initialiser runs.
constinit SingletonHolder<GlyphTextureCache> s_cache;

// Writes the quad's four vertices and six indices when the recorded command is carried out. The
// extra bytes hold only the texture's address, copied out with memcpy so that their alignment does
// not matter.
void DrawQuad(const void* extra, const BasicDraw::InstanceBlock& block, BasicDraw::ThreadState& state)
{
    const GlyphTexture* texture;
    std::memcpy(&texture, extra, sizeof texture);
    const BasicDraw::Geometry out = BasicDraw::AllocateGeometry(state, 4, 6);
    for (int corner = 0; corner < 4; ++corner) {
        const GlyphTexture::Corner& c = texture->Corners()[corner];
        const Matrix<1, 3, float> p = TransformPoint({c.x, c.y, 0.0f}, block.transform);
        out.vertices[corner] = {p.x, p.y, p.z, c.u, c.v, block.colour};
    }
    // Indices are relative to the shared vertex buffer, hence the base. With corners ordered (x0,
    // y0), (x0, y1), (x1, y0), (x1, y1), the triangles 0 1 2 and 2 1 3 share the diagonal from 1
    // to 2 and wind the same way.
    const std::uint16_t base = out.baseVertex;
    const std::uint16_t six[6] = {base,
                                  std::uint16_t(base + 1),
                                  std::uint16_t(base + 2),
                                  std::uint16_t(base + 2),
                                  std::uint16_t(base + 1),
                                  std::uint16_t(base + 3)};
    std::memcpy(out.indices, six, sizeof six);
}

// The pixels that texel i of a run covers: [(start + i) x scale, (start + i + 1) x scale) overlaps
// pixel `first` by `share[0]` and, when it crosses into it, the next pixel by `share[1]`. The
// products of small integers and a float's scale are exact in double, so shares of pixels that a
// texel only touches are exactly 0.
struct PixelOverlap {
    std::int32_t first;
    double share[2];
};

// Two shares are enough only because the scale is below 1: a texel is then narrower than a pixel
// and reaches two at most. With start 0 and scale 0.75, texel 1 covers 0.75 to 1.5, which gives
// first 0 and shares 0.25 and 0.5.
std::vector<PixelOverlap> Overlaps(std::int32_t start, unsigned count, double scale)
{
    std::vector<PixelOverlap> overlaps(count);
    for (unsigned i = 0; i < count; ++i) {
        const double low = (double(start) + i) * scale, high = (double(start) + i + 1) * scale;
        // Floor rather than a cast, because a run may start left of or below the origin: -0.5
        // belongs to pixel -1, not 0.
        const double first = std::floor(low);
        const double split = std::min(high, first + 1.0);
        overlaps[i] = {std::int32_t(first), {split - low, high - split}};
    }
    return overlaps;
}

// The pixel after the last one the run reaches.
std::int32_t EndPixel(const PixelOverlap& last)
{
    return last.first + (last.share[1] > 0.0 ? 2 : 1);
}

// The nearest pixel corner: from there a reduction's texels fall on pixels one for one.
float WholePixel(float position)
{
    // Halves go up on both sides of zero: 2.5 becomes 3 and -2.5 becomes -2.
    return std::floor(position + 0.5f);
}

// The scale of a basis that shrinks x and y alike without turning them; 0 for any other.
float UniformShrink(const Xfm<3, float>& transform)
{
    // The comparisons are exact, so a basis with even a tiny rounding difference between the axes,
    // or a trace of rotation, yields 0 and the full texture is drawn.
    const auto& m = transform.basis.m;
    const float scale = m[0][0];
    const bool uniform = m[1][1] == scale && m[0][1] == 0.0f && m[0][2] == 0.0f && m[1][0] == 0.0f && m[1][2] == 0.0f;
    return uniform && scale > 0.0f && scale < 1.0f ? scale : 0.0f;
}

// White texels of the texture size with the alpha of the rows given, 0 beyond them.
std::vector<std::uint8_t> WhiteWithAlpha(const std::vector<std::uint8_t>& alpha, unsigned width, unsigned height,
                                         unsigned textureWidth, unsigned textureHeight)
{
    // Rows are placed at the texture's stride, not the bitmap's. Texels inside the bitmap stay
    // white even at alpha 0, so only their alpha varies.
    std::vector<std::uint8_t> texels(std::size_t(textureWidth) * textureHeight * 4, 0);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            std::uint8_t* out = &texels[(std::size_t(y) * textureWidth + x) * 4];
            const std::uint8_t texel[4] = {255, 255, 255, alpha[std::size_t(y) * width + x]};
            std::memcpy(out, texel, sizeof texel);
        }
    return texels;
}

}  // namespace

// A match counts only if its reference count can be raised from above zero. A texture that has
// lost its last reference stays in its bucket until Destroy gets the lock; it is passed over here,
// so for a moment the bucket may hold it beside its replacement.
GlyphTexture* GlyphTextureCache::Find(std::uint32_t key, std::uint32_t fontNameHash, std::uint32_t index, int variant)
{
    for (GlyphTexture* texture = buckets[key % kBuckets].head; texture != nullptr; texture = texture->m_next)
        if (texture->m_key == key && texture->m_fontNameHash == fontNameHash && texture->m_index == index &&
            texture->m_variant == variant && AtomicIncrementIfAboveZero(texture->referenceCount))
            return texture;
    return nullptr;
}

unsigned GlyphTextureSideLog2(unsigned side)
{
    // bit_width gives a power strictly above the side: 7 gives 8, but 8 gives 16, and 0 is raised
    // to 8. The texture is therefore at least one texel larger than the bitmap each way, which
    // ExpandGlyphBitmap relies on for odd widths.
    return std::max(3u, unsigned(std::bit_width(side)));
}

std::vector<std::uint8_t> ExpandGlyphBitmap(const std::uint8_t* bitmap, unsigned width, unsigned height,
                                            unsigned textureWidth, unsigned textureHeight)
{
    std::vector<std::uint8_t> texels(std::size_t(textureWidth) * textureHeight * 4, 0);
    // Rows are padded to whole bytes. A width of 7 takes 4 bytes and writes 8 texels, so the
    // texture must be at least as wide as the width rounded up to even, or a row would run into
    // the next.
    const unsigned rowBytes = (width + 1) / 2;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned b = 0; b < rowBytes; ++b) {
            const std::uint8_t pair = bitmap[std::size_t(y) * rowBytes + b];
            std::uint8_t* out = &texels[(std::size_t(y) * textureWidth + b * 2) * 4];
            // Multiplying by 17 spreads 0 to 15 evenly over 0 to 255: 15 gives 255 and 8 gives
            // 136.
            const std::uint8_t two[8] = {255, 255, 255, std::uint8_t((pair & 0xF) * 17),
                                         255, 255, 255, std::uint8_t((pair >> 4) * 17)};
            std::memcpy(out, two, sizeof two);
        }
    return texels;
}

// Spreads each texel's coverage over the pixels it overlaps, in proportion to the area. At scale
// 0.5 a solid texel adds 0.25 to one pixel, so four fill it, while a bar one texel wide leaves
// 0.5, stored as 128. A missing or empty bitmap gives an empty result at (0, 0).
ReducedGlyphBitmap ReduceGlyphBitmap(const std::uint8_t* bitmap, unsigned width, unsigned height, std::int32_t x,
                                     std::int32_t y, float scale)
{
    ReducedGlyphBitmap reduced;
    if (bitmap == nullptr || width == 0 || height == 0)
        return reduced;
    const std::vector<PixelOverlap> columns = Overlaps(x, width, scale);
    // Counted up from the bitmap's bottom row, as the grid's y is.
    const std::vector<PixelOverlap> rows = Overlaps(y, height, scale);
    reduced.x = columns.front().first;
    reduced.y = rows.front().first;
    // Five texels from 0 at scale 0.5 end at 2.5; the last lies in pixel 2 alone, so the end pixel
    // is 3 and the width 3.
    reduced.width = unsigned(EndPixel(columns.back()) - reduced.x);
    reduced.height = unsigned(EndPixel(rows.back()) - reduced.y);
    std::vector<double> ink(std::size_t(reduced.width) * reduced.height, 0.0);
    const unsigned rowBytes = (width + 1) / 2;
    for (unsigned row = 0; row < height; ++row) {
        // Bitmap rows run from the top while the overlaps count from the bottom, so the index is
        // turned round.
        const PixelOverlap& down = rows[height - 1 - row];
        for (unsigned column = 0; column < width; ++column) {
            const std::uint8_t pair = bitmap[std::size_t(row) * rowBytes + column / 2];
            const double coverage = double(column % 2 != 0 ? pair >> 4 : pair & 0xF) / 15.0;
            if (coverage == 0.0)
                continue;
            const PixelOverlap& across = columns[column];
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j) {
                    const double share = down.share[i] * across.share[j];
                    // More than a shortcut: a texel ending exactly at the grid's edge has a zero
                    // share in the pixel beyond, which the grid does not contain, and indexing it
                    // would leave the row or the buffer.
                    if (share == 0.0)
                        continue;
                    // Rows of the result are stored top first.
                    const std::size_t top = reduced.height - 1 - unsigned(down.first + i - reduced.y);
                    ink[top * reduced.width + unsigned(across.first + j - reduced.x)] += coverage * share;
                }
        }
    }
    reduced.alpha.resize(ink.size());
    for (std::size_t i = 0; i < ink.size(); ++i)
        reduced.alpha[i] = std::uint8_t(std::lround(std::min(ink[i], 1.0) * 255.0));
    return reduced;
}

// A plain glyph keeps its offset at (0, 0); a variant brings its own. Size and offset must be set
// before Upload, which builds the corners from them. The bitmap is copied so that Reduced needs no
// font later, and a null bitmap still gets a texture, wholly transparent.
GlyphTexture::GlyphTexture(std::uint32_t key, const Font& font, std::uint32_t index, int variant)
    : CountedHeader(&GlyphTexture::Destroy, this),
      m_key(key),
      m_fontNameHash(font.File().NameHash()),
      m_index(index),
      m_variant(variant)
{
    const std::uint8_t* bitmap;
    if (variant < 0) {
        const FontGlyph glyph = font.Glyph(index);
        m_width = glyph.width;
        m_height = glyph.height;
        bitmap = glyph.bitmap;
    } else {
        const FontVariant record = font.Variant(std::uint32_t(variant), index);
        m_width = record.width;
        m_height = record.height;
        m_x = record.x;
        m_y = record.y;
        bitmap = record.bitmap;
    }
    if (bitmap != nullptr)
        m_bitmap.assign(bitmap, bitmap + FontBitmapBytes(m_width, m_height));
    const unsigned widthLog2 = GlyphTextureSideLog2(m_width);
    const unsigned heightLog2 = GlyphTextureSideLog2(m_height);
    Upload(ExpandGlyphBitmap(bitmap, bitmap != nullptr ? m_width : 0, bitmap != nullptr ? m_height : 0, 1u << widthLog2,
                             1u << heightLog2),
           widthLog2, heightLog2);
}

// Takes over the identity of the full texture, but with a destroy function that leaves the cache
// alone. If the full texture has no bitmap, the result is a blank 8 by 8 texture with a quad of no
// area.
GlyphTexture::GlyphTexture(const GlyphTexture* full, float scale)
    : CountedHeader(&GlyphTexture::DestroyReduction, this),
      m_key(full->m_key),
      m_fontNameHash(full->m_fontNameHash),
      m_index(full->m_index),
      m_variant(full->m_variant),
      m_scale(scale)
{
    const ReducedGlyphBitmap reduced = ReduceGlyphBitmap(full->m_bitmap.empty() ? nullptr : full->m_bitmap.data(),
                                                         full->m_width, full->m_height, full->m_x, full->m_y, scale);
    m_width = std::uint16_t(reduced.width);
    m_height = std::uint16_t(reduced.height);
    m_x = std::int16_t(reduced.x);
    m_y = std::int16_t(reduced.y);
    const unsigned widthLog2 = GlyphTextureSideLog2(m_width);
    const unsigned heightLog2 = GlyphTextureSideLog2(m_height);
    Upload(WhiteWithAlpha(reduced.alpha, m_width, m_height, 1u << widthLog2, 1u << heightLog2), widthLog2, heightLog2);
}

void GlyphTexture::Upload(const std::vector<std::uint8_t>& texels, unsigned widthLog2, unsigned heightLog2)
{
    m_shard = TextureShard::Create(DXGI_FORMAT_R8G8B8A8_UNORM, widthLog2, heightLog2);
    m_shard->Upload(texels.data());
    const unsigned textureWidth = 1u << widthLog2;
    const unsigned textureHeight = 1u << heightLog2;
    // Maps fractions of this texture to coordinates on its shared page. Only the bitmap's part is
    // shown: a width of 5 in a texture of 8 ends at 0.625.
    const float uMin = m_shard->MapU(0), uMax = m_shard->MapU(float(m_width) / float(textureWidth));
    const float vMin = m_shard->MapV(0), vMax = m_shard->MapV(float(m_height) / float(textureHeight));
    const float x0 = m_x, y0 = m_y, x1 = x0 + m_width, y1 = y0 + m_height;
    // The first texel row is the top of the glyph while y grows upwards, so the lower corners take
    // vMax and the upper ones vMin.
    m_corners[0] = {x0, y0, uMin, vMax};
    m_corners[1] = {x0, y1, uMin, vMin};
    m_corners[2] = {x1, y0, uMax, vMax};
    m_corners[3] = {x1, y1, uMax, vMin};
}

Reference<GlyphTexture> GlyphTexture::Get(const Font& font, std::uint32_t index, int variant)
{
    const std::uint32_t fontNameHash = font.File().NameHash();
    // Variant -1 adds nothing to the sum. Different glyphs may share a key, after wrapping or
    // hashing, because Find also compares the name hash, index and variant themselves.
    const std::uint32_t key = HashWord(fontNameHash + index * 65536u + std::uint32_t(variant + 1) * 256u);
    const auto cache = s_cache.Get();
    // Held through construction as well, so two threads asking for the same glyph cannot both make
    // it.
    CriticalSection::Lock lock(cache->lock);
    if (GlyphTexture* texture = cache->Find(key, fontNameHash, index, variant))
        return Reference<GlyphTexture>::Adopt(texture);
    GlyphTexture* texture = new (AllocTag{"GlyphTexture.cpp"}) GlyphTexture(key, font, index, variant);
    // Linking and Acquire come after construction, which can throw: a failed texture then leaves
    // neither a bucket entry nor a count on the cache. Destroy undoes both.
    cache->Link(texture);
    s_cache.Acquire();
    return Reference<GlyphTexture>::Adopt(texture);
}

void GlyphTexture::Destroy(void* argument)
{
    GlyphTexture* texture = static_cast<GlyphTexture*>(argument);
    {
        // The Acquire that Get made for this texture still stands, so the cache exists here. The
        // inner block gives up the lock and this hold on the cache before the final Release.
        const auto cache = s_cache.TryGet();
        CriticalSection::Lock lock(cache->lock);
        cache->Unlink(texture);
    }
    delete texture;
    s_cache.Release();
}

// A reduction was never linked and made no Acquire, so there is nothing to undo in the cache.
void GlyphTexture::DestroyReduction(void* texture)
{
    delete static_cast<GlyphTexture*>(texture);
}

Reference<GlyphTexture> GlyphTexture::Reduced(float scale)
{
    if (m_scale != 1.0f)
        Throw("GlyphTexture::Reduced() - a reduced glyph is not reduced again");
    // Written as a negation so that a NaN scale is refused too.
    if (!(scale > 0.0f && scale < 1.0f))
        ThrowFormat("GlyphTexture::Reduced() - a reduction takes a scale above 0 and below 1, not %g", double(scale));
    const auto cache = s_cache.TryGet();
    CriticalSection::Lock lock(cache->lock);
    // One reduction is kept and the scale is compared exactly, so drawing at 0.5, 0.75 and 0.5
    // again builds three. Replacing one drops only this reference; display lists that hold the old
    // one keep it alive.
    if (!m_reduction || m_reduction->m_scale != scale)
        m_reduction = Reference<GlyphTexture>::Adopt(new (AllocTag{"GlyphTexture.cpp"}) GlyphTexture(this, scale));
    return m_reduction;
}

void GlyphTexture::Draw(GlyphTexture* texture, const Xfm<3, float>& transform, bool depth, std::uint32_t colour,
                        std::uint32_t alpha)
{
    // Alpha is shifted into the top byte below, so a larger value would lose its high bits.
    alpha = std::min(alpha, 255u);
    if (alpha == 0)
        return;
    Xfm<3, float> placed = transform;
    GlyphTexture* full = nullptr;
    Reference<GlyphTexture> reduced;
    // A texture that is itself a reduction is drawn with the transform as given, since Reduced
    // would throw for it.
    if (const float scale = texture->m_scale == 1.0f ? UniformShrink(transform) : 0.0f; scale > 0.0f) {
        full = texture;
        reduced = texture->Reduced(scale);
        texture = reduced.Get();
        // The reduction's corners are already in pixels, so the scale must not be applied again.
        placed.basis.m[0][0] = placed.basis.m[1][1] = 1.0f;
        placed.t.x = WholePixel(placed.t.x);
        placed.t.y = WholePixel(placed.t.y);
    }
    BasicDraw::Key key;
    key.view = texture->m_shard->PeekShaderResourceView();
    key.topology = BasicDraw::kTriangleList;
    key.blend = BasicDraw::kBlendAlpha;
    key.depth = depth ? BasicDraw::kDepthTest : BasicDraw::kDepthOff;
    BasicDraw::InstanceBlock block;
    block.transform = placed;
    block.textureSlice = 0;
    // Swaps red and blue and puts alpha on top: colour 0x112233 with alpha 0x80 becomes
    // 0x80332211.
    block.colour = alpha << 24 | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
    void* extra = BasicDraw::AddCommand(key, block, DrawQuad, sizeof texture);
    std::memcpy(extra, &texture, sizeof texture);
    Gx::DisplayList& list = Gx::GetDisplayList();
    // The command holds just the address, and the caller may drop its reference as soon as Draw
    // returns.
    list.HoldReference(texture);
    // The full texture lasts the frame as well, keeping its reduction for the glyph's next use.
    if (full != nullptr)
        list.HoldReference(full);
}

void GlyphTexture::Draw2D(GlyphTexture* texture, const Xfm<2, float>& transform, std::uint32_t colour,
                          std::uint32_t alpha)
{
    Draw(texture, WidenXfm(transform), false, colour, alpha);
}

// Asks for the cache without creating it; no cache means no textures.
unsigned GlyphTexture::LiveCount()
{
    const auto cache = s_cache.TryGet();
    if (!cache)
        return 0;
    CriticalSection::Lock lock(cache->lock);
    return cache->live;
}

}  // namespace Ostrel
