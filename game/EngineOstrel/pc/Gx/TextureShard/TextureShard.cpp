/*
 * Places small textures as blocks in shared page textures and keeps the page list for them. Create
 * looks for room in the existing pages of the format, adds a page if there is none, and stores the
 * block's position and texture coordinates in the shard. Upload writes into that block, and
 * Destroy gives it back and deletes a page that has become empty. The page list and the allocators
 * are changed under the list's lock, and each shard holds one user of the list.
 */
#include "Gx/TextureShard/TextureShard.h"

#include <algorithm>

#include "Gx/Context/GlobalContext.h"
#include "Gx/TextureShard/TextureShardPage.h"
#include "Ostrel/core/SingletonHolder.h"
#include "Win/Os/Exception.h"

namespace Ostrel {

namespace {

constinit SingletonHolder<TextureShardPages> s_pages;

// Serves the error message only. A shift by 32 or more is undefined, so such sizes are shown as 0.
unsigned SideOf(unsigned log2)
{
    return log2 < 32 ? 1u << log2 : 0u;
}

}  // namespace

TextureShard::TextureShard() : CountedHeader(&TextureShard::Destroy, this) {}

Reference<TextureShard> TextureShard::Create(DXGI_FORMAT format, unsigned log2Width, unsigned log2Height)
{
    const PixelFormat* pixelFormat = FindPixelFormat(format);
    if (pixelFormat == nullptr) {
        ThrowFormat("TextureShard : format %u has no shard pages", unsigned(format));
    }
    // Blocks are square, so the longer side decides: a 64 x 32 shard takes a level 6 block of 64 x
    // 64.
    const unsigned level = std::max(log2Width, log2Height);
    if (level > kPageSizeLog2) {
        ThrowFormat("Texture size of %u x %u is too large for d3d device.  Max dimension is %u", SideOf(log2Width),
                    SideOf(log2Height), kPageSize);
    }

    TextureShard* shard = new (AllocTag{"TextureShard"}) TextureShard;
    TextureShardPages* pages = nullptr;
    try {
        pages = s_pages.Acquire();
        CriticalSection::Lock lock(pages->lock);
        TextureShardPage* page = nullptr;
        std::uint32_t node = 0;
        // Goes from the oldest page to newer ones, so earlier pages fill up first. If no page has
        // room, the loop ends with page null.
        for (page = pages->oldest; page != nullptr; page = page->newer) {
            if (page->format == format && (node = page->allocator.Allocate(level)) != 0)
                break;
        }
        if (page == nullptr) {
            page = new (AllocTag{"TextureShard"}) TextureShardPage(*pixelFormat);
            pages->Append(page);
            node = page->allocator.Allocate(level);
        }
        ++page->shardCount;
        const ShardAllocator::Node& block = page->allocator.At(node);
        shard->m_log2Width = static_cast<std::uint8_t>(log2Width);
        shard->m_log2Height = static_cast<std::uint8_t>(log2Height);
        shard->m_page = page;
        shard->m_node = node;
        shard->m_x = block.x;
        shard->m_y = block.y;
        // For a 64 x 32 shard at (128, 0) in a 2048 page, u runs from 0.0625 to 0.09375 and v from
        // 0 to 0.015625. The maximum follows the shard's own sides, not those of its block.
        shard->m_uMin = float(block.x) / page->size;
        shard->m_vMin = float(block.y) / page->size;
        shard->m_uMax = float(block.x + shard->GetWidth()) / page->size;
        shard->m_vMax = float(block.y + shard->GetHeight()) / page->size;
        shard->m_uCentre = (shard->m_uMin + shard->m_uMax) * 0.5f;
        shard->m_vCentre = (shard->m_vMin + shard->m_vMax) * 0.5f;
        shard->m_pages = pages;
    } catch (...) {
        // If Acquire itself threw, pages is still null and there is no user to give back. The lock
        // has already been released by unwinding.
        if (pages != nullptr)
            s_pages.Release();
        // Deleted directly, since Destroy would use the page and list pointers, which may not be
        // set yet.
        delete shard;
        throw;
    }
    return Reference<TextureShard>::Adopt(shard);
}

void TextureShard::Upload(const void* pixels)
{
    CriticalSection::Lock lock(m_pages->lock);
    const PixelFormat format = {m_page->format, m_page->bitsLog2, m_page->rowsLog2};
    // The order is left, top, front, right, bottom, back, with the last three exclusive.
    const D3D11_BOX box = {m_x, m_y, 0, m_x + GetWidth(), m_y + GetHeight(), 1};
    // Taken after the list's lock; code that needs both must keep this order to avoid a deadlock.
    Gx::ImmediateContextLock immediate(m_page->context);
    immediate->UpdateSubresource(m_page->texture.Get(), 0, &box, pixels, format.Pitch(GetWidth()), 0);
}

ComPtr<ID3D11ShaderResourceView> TextureShard::GetShaderResourceView() const
{
    return m_page->view;
}

ID3D11ShaderResourceView* TextureShard::PeekShaderResourceView() const
{
    // Adds no reference, so the pointer is good only while something keeps the page alive, such as
    // this shard.
    return m_page->view.Get();
}

void TextureShard::Destroy(void* argument)
{
    TextureShard* shard = static_cast<TextureShard*>(argument);
    {
        CriticalSection::Lock lock(shard->m_pages->lock);
        TextureShardPage* page = shard->m_page;
        page->allocator.Free(shard->m_node);
        // The count tells when the last shard has left, and the page is unlinked before deletion
        // so that no search can reach it.
        if (--page->shardCount == 0) {
            shard->m_pages->Unlink(page);
            delete page;
        }
    }
    delete shard;
    // Comes last, after the lock is released, because the lock belongs to the list that this user
    // keeps alive.
    s_pages.Release();
}

unsigned GetTextureShardPageCount()
{
    // Counting does not create the list; without one the answer is 0.
    const auto pages = s_pages.TryGet();
    if (!pages)
        return 0;
    CriticalSection::Lock lock(pages->lock);
    return pages->pageCount;
}

}  // namespace Ostrel
