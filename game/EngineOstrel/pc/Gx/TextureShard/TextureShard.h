#pragma once
// Texture shards: small power-of-two rectangles inside shared 2048x2048 page textures, one
// page list per process with pages per format, so that many small pictures share a texture.
// A shard occupies a square block of the larger of its two sides. Create, Upload and release
// may come from any thread.

#include <cstdint>

#include "Ostrel/core/Counted.h"
#include "Ostrel/core/Reference.h"
#include "Win/Thread/ComPtr.h"
#include "d3d11/d3d11.h"

namespace Ostrel {

struct TextureShardPage;
class TextureShardPages;

class TextureShard : public CountedHeader {
public:
    static constexpr unsigned kPageSizeLog2 = 11;
    static constexpr unsigned kPageSize = 1u << kPageSizeLog2;

    // A new shard with count 1 in a page of that format (R8G8B8A8, BC1, BC2 or BC3). Throws
    // Ostrel::Exception "Texture size of %u x %u is too large for d3d device.  Max dimension is
    // 2048" for a side above 2048, and for any other format; Ostrel::DxException when a page
    // cannot be made.
    static Reference<TextureShard> Create(DXGI_FORMAT format, unsigned log2Width, unsigned log2Height);

    // Copies the shard's pixels (rows of its format's pitch, top first) into its block.
    void Upload(const void* pixels);
    // A counted copy of the page's view.
    ComPtr<ID3D11ShaderResourceView> GetShaderResourceView() const;
    ID3D11ShaderResourceView* PeekShaderResourceView() const;

    float MapU(float t) const { return m_uMin + (m_uMax - m_uMin) * t; }
    float MapV(float t) const { return m_vMin + (m_vMax - m_vMin) * t; }

    unsigned GetX() const { return m_x; }
    unsigned GetY() const { return m_y; }
    unsigned GetWidth() const { return 1u << m_log2Width; }
    unsigned GetHeight() const { return 1u << m_log2Height; }
    float GetUMin() const { return m_uMin; }
    float GetVMin() const { return m_vMin; }
    float GetUMax() const { return m_uMax; }
    float GetVMax() const { return m_vMax; }
    float GetUCentre() const { return m_uCentre; }
    float GetVCentre() const { return m_vCentre; }
    const TextureShardPage* GetPage() const { return m_page; }

    TextureShard(const TextureShard&) = delete;
    TextureShard& operator=(const TextureShard&) = delete;

private:
    TextureShard();
    static void Destroy(void* shard);

    std::uint8_t m_log2Width = 0;
    std::uint8_t m_log2Height = 0;
    TextureShardPage* m_page = nullptr;
    std::uint32_t m_node = 0;
    std::uint32_t m_x = 0;
    std::uint32_t m_y = 0;
    float m_uMin = 0, m_vMin = 0, m_uMax = 0, m_vMax = 0;
    float m_uCentre = 0, m_vCentre = 0;
    TextureShardPages* m_pages = nullptr;
};

// Pages alive now (for tests and tools).
unsigned GetTextureShardPageCount();

}  // namespace Ostrel
