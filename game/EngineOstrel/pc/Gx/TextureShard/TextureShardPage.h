#pragma once
// A 2048x2048 page texture of one format and the block allocator of its shards; and the
// process's page list, newest page last, guarded by one lock.

#include <cstdint>
#include <memory>

#include "Gx/Texture/PixelFormat.h"
#include "Gx/TextureShard/ShardAllocator.h"
#include "Win/Thread/ComPtr.h"
#include "Win/Thread/CriticalSection.h"
#include "d3d11/d3d11.h"

namespace Ostrel {

namespace Gx {
class GlobalContext;
}

struct TextureShardPage {
    // Makes the page texture and its view; throws DxException.
    explicit TextureShardPage(const PixelFormat& pixelFormat);
    ~TextureShardPage();

    std::uint32_t shardCount = 0;
    TextureShardPage* newer = nullptr;
    TextureShardPage* older = nullptr;
    DXGI_FORMAT format;
    std::uint8_t bitsLog2;
    std::uint8_t rowsLog2;
    std::uint8_t sizeLog2 = 11;
    float size = 2048.0f;
    ShardAllocator allocator;
    std::shared_ptr<Gx::GlobalContext> context;
    ComPtr<ID3D11Texture2D> texture;
    ComPtr<ID3D11ShaderResourceView> view;
};

class TextureShardPages {
public:
    TextureShardPages() = default;
    ~TextureShardPages();
    TextureShardPages(const TextureShardPages&) = delete;
    TextureShardPages& operator=(const TextureShardPages&) = delete;

    CriticalSection lock;
    TextureShardPage* oldest = nullptr;
    TextureShardPage* newest = nullptr;
    unsigned pageCount = 0;

    // Under the lock.
    void Append(TextureShardPage* page);
    void Unlink(TextureShardPage* page);
};

}  // namespace Ostrel
