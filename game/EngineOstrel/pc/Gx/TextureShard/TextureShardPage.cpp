/*
 * Creates the GPU texture and view behind a shard page, and links pages into a doubly linked list
 * in the order they were appended. Append and Unlink move a page in and out of the list without
 * allocating or freeing, so whoever unlinks a page still has to delete it, as the list's
 * destructor does. Neither takes the lock.
 */
#include "Gx/TextureShard/TextureShardPage.h"

#include "Gx/Context/GlobalContext.h"
#include "Gx/Device/DxException.h"

namespace Ostrel {

TextureShardPage::TextureShardPage(const PixelFormat& pixelFormat)
    : format(pixelFormat.format),
      bitsLog2(pixelFormat.bitsLog2),
      rowsLog2(pixelFormat.rowsLog2),
      context(Gx::GlobalContext::MakeRefDefault())
{
    D3D11_TEXTURE2D_DESC desc = {};
    // With sizeLog2 at 11 this is 1 << 11 = 2048 texels, which has to agree with the float member
    // size.
    desc.Width = 1u << sizeLog2;
    desc.Height = 1u << sizeLog2;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = format;
    desc.SampleDesc = {1, 0};
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    const ComPtr<ID3D11Device> device = context->GetDevice();
    if (const HRESULT hr = device->CreateTexture2D(&desc, nullptr, texture.Put()); FAILED(hr))
        ThrowDx("TextureShard : ID3D11Device::CreateTexture2D() failed", hr);
    D3D11_SHADER_RESOURCE_VIEW_DESC viewDesc = {};
    viewDesc.Format = format;
    viewDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    viewDesc.Texture2D = {0, UINT(-1)};
    if (const HRESULT hr = device->CreateShaderResourceView(texture.Get(), &viewDesc, view.Put()); FAILED(hr))
        ThrowDx("TextureShard : ID3D11Device::CreateShaderResourceView() failed", hr);
}

TextureShardPage::~TextureShardPage() = default;

TextureShardPages::~TextureShardPages()
{
    // Pages go with their last shard and every shard holds a user of the list, so none is
    // left here; any that were would be freed with it.
    while (oldest != nullptr) {
        TextureShardPage* page = oldest;
        Unlink(page);
        delete page;
    }
}

void TextureShardPages::Append(TextureShardPage* page)
{
    page->older = newest;
    page->newer = nullptr;
    (newest != nullptr ? newest->newer : oldest) = page;
    newest = page;
    ++pageCount;
}

// The page must be in this list: one with both links null is taken for the sole page, so unlinking
// it twice would clear both ends and lose the rest.
void TextureShardPages::Unlink(TextureShardPage* page)
{
    (page->older != nullptr ? page->older->newer : oldest) = page->newer;
    (page->newer != nullptr ? page->newer->older : newest) = page->older;
    page->older = page->newer = nullptr;
    --pageCount;
}

}  // namespace Ostrel
