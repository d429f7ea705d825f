#include "Ui/GlyphTexture/GlyphTexture.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Gx/BasicDraw/BasicDraw.h"
#include "Gx/DisplayList/DisplayList.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Ostrel/core/Atomic.h"
#include "Ostrel/core/SingletonHolder.h"
#include "Win/Hash/Hash.h"
#include "Win/Os/Memory.h"
#include "Win/Thread/CriticalSection.h"

namespace Ostrel {

class GlyphTextureCache {
public:
    static constexpr unsigned kBuckets = 1024;

    struct Bucket {
        GlyphTexture* head = nullptr;
        GlyphTexture* tail = nullptr;
    };

    CriticalSection lock;
    Bucket buckets[kBuckets];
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

    void Unlink(GlyphTexture* texture)
    {
        Bucket& bucket = buckets[texture->m_key % kBuckets];
        (texture->m_previous != nullptr ? texture->m_previous->m_next : bucket.head) = texture->m_next;
        (texture->m_next != nullptr ? texture->m_next->m_previous : bucket.tail) = texture->m_previous;
        --live;
    }
};

namespace {

constinit SingletonHolder<GlyphTextureCache> s_cache;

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
    const std::uint16_t base = out.baseVertex;
    const std::uint16_t six[6] = {base,
                                  std::uint16_t(base + 1),
                                  std::uint16_t(base + 2),
                                  std::uint16_t(base + 2),
                                  std::uint16_t(base + 1),
                                  std::uint16_t(base + 3)};
    std::memcpy(out.indices, six, sizeof six);
}

}  // namespace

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
    return std::max(3u, unsigned(std::bit_width(side)));
}

std::vector<std::uint8_t> ExpandGlyphBitmap(const std::uint8_t* bitmap, unsigned width, unsigned height,
                                            unsigned textureWidth, unsigned textureHeight)
{
    std::vector<std::uint8_t> texels(std::size_t(textureWidth) * textureHeight * 4, 0);
    const unsigned rowBytes = (width + 1) / 2;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned b = 0; b < rowBytes; ++b) {
            const std::uint8_t pair = bitmap[std::size_t(y) * rowBytes + b];
            std::uint8_t* out = &texels[(std::size_t(y) * textureWidth + b * 2) * 4];
            const std::uint8_t two[8] = {255, 255, 255, std::uint8_t((pair & 0xF) * 17),
                                         255, 255, 255, std::uint8_t((pair >> 4) * 17)};
            std::memcpy(out, two, sizeof two);
        }
    return texels;
}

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
    const unsigned widthLog2 = GlyphTextureSideLog2(m_width);
    const unsigned heightLog2 = GlyphTextureSideLog2(m_height);
    m_shard = TextureShard::Create(DXGI_FORMAT_R8G8B8A8_UNORM, widthLog2, heightLog2);
    const unsigned textureWidth = 1u << widthLog2;
    const unsigned textureHeight = 1u << heightLog2;
    m_shard->Upload(ExpandGlyphBitmap(bitmap, bitmap != nullptr ? m_width : 0, bitmap != nullptr ? m_height : 0,
                                      textureWidth, textureHeight)
                        .data());

    const float uMin = m_shard->MapU(0), uMax = m_shard->MapU(float(m_width) / float(textureWidth));
    const float vMin = m_shard->MapV(0), vMax = m_shard->MapV(float(m_height) / float(textureHeight));
    const float x0 = m_x, y0 = m_y, x1 = x0 + m_width, y1 = y0 + m_height;
    m_corners[0] = {x0, y0, uMin, vMax};
    m_corners[1] = {x0, y1, uMin, vMin};
    m_corners[2] = {x1, y0, uMax, vMax};
    m_corners[3] = {x1, y1, uMax, vMin};
}

Reference<GlyphTexture> GlyphTexture::Get(const Font& font, std::uint32_t index, int variant)
{
    const std::uint32_t fontNameHash = font.File().NameHash();
    const std::uint32_t key = HashWord(fontNameHash + index * 65536u + std::uint32_t(variant + 1) * 256u);
    const auto cache = s_cache.Get();
    CriticalSection::Lock lock(cache->lock);
    if (GlyphTexture* texture = cache->Find(key, fontNameHash, index, variant))
        return Reference<GlyphTexture>::Adopt(texture);
    GlyphTexture* texture = new (AllocTag{"GlyphTexture.cpp"}) GlyphTexture(key, font, index, variant);
    cache->Link(texture);
    s_cache.Acquire();
    return Reference<GlyphTexture>::Adopt(texture);
}

void GlyphTexture::Destroy(void* argument)
{
    GlyphTexture* texture = static_cast<GlyphTexture*>(argument);
    {
        const auto cache = s_cache.TryGet();
        CriticalSection::Lock lock(cache->lock);
        cache->Unlink(texture);
    }
    delete texture;
    s_cache.Release();
}

void GlyphTexture::Draw(GlyphTexture* texture, const Xfm<3, float>& transform, bool depth, std::uint32_t colour,
                        std::uint32_t alpha)
{
    alpha = std::min(alpha, 255u);
    if (alpha == 0)
        return;
    BasicDraw::Key key;
    key.view = texture->m_shard->PeekShaderResourceView();
    key.topology = BasicDraw::kTriangleList;
    key.blend = BasicDraw::kBlendAlpha;
    key.depth = depth ? BasicDraw::kDepthTest : BasicDraw::kDepthOff;
    BasicDraw::InstanceBlock block;
    block.transform = transform;
    block.textureSlice = 0;
    block.colour = alpha << 24 | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
    void* extra = BasicDraw::AddCommand(key, block, DrawQuad, sizeof texture);
    std::memcpy(extra, &texture, sizeof texture);
    Gx::GetDisplayList().HoldReference(texture);
}

void GlyphTexture::Draw2D(GlyphTexture* texture, const Xfm<2, float>& transform, std::uint32_t colour,
                          std::uint32_t alpha)
{
    Draw(texture, WidenXfm(transform), false, colour, alpha);
}

unsigned GlyphTexture::LiveCount()
{
    const auto cache = s_cache.TryGet();
    if (!cache)
        return 0;
    CriticalSection::Lock lock(cache->lock);
    return cache->live;
}

}  // namespace Ostrel
