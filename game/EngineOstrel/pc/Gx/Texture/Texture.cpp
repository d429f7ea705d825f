/*
 * Turns texture data files into immutable Direct3D textures and shares them through a cache keyed
 * by the address of the file's data. A request searches one bucket under the cache lock and either
 * adds a reference to a live texture or builds and links a new one. When the last reference goes,
 * Destroy unlinks the texture under the same lock. Each texture also holds one user of the cache,
 * taken after linking and given back at the very end of Destroy.
 */
#include "Gx/Texture/Texture.h"

#include "Gx/Context/GlobalContext.h"
#include "Gx/Device/DxException.h"
#include "Gx/Texture/TextureCache.h"
#include "Gx/Texture/TextureFile.h"
#include "Ostrel/core/Atomic.h"
#include "Win/Hash/Hash.h"

namespace Ostrel {

namespace {

constinit SingletonHolder<TextureCache> s_cache;

// Folds the upper half of a 64-bit address into the lower before hashing. The widening cast keeps
// the shift by 32 defined where pointers have 32 bits.
std::uint32_t AddressKey(const void* data)
{
    const auto address = reinterpret_cast<std::uintptr_t>(data);
    return HashWord(static_cast<std::uint32_t>(address ^ (std::uint64_t(address) >> 32)));
}

}  // namespace

TextureCache::Holder::Handle TextureCache::MakeRef()
{
    return s_cache.Get();
}

Texture::Texture(const DataFile& file, std::uint32_t key)
    : CountedHeader(&Texture::Destroy, this),
      m_key(key),
      m_file(file),
      m_header(static_cast<const std::uint8_t*>(file.Data())),
      m_context(Gx::GlobalContext::MakeRefDefault())
{
    // Throws before any Direct3D object is made if the header and the file size disagree. The
    // pixel pointer it returns points into the file's own data.
    const TextureFileHeader header = ReadTextureFileHeader(file.Data(), file.Size(), file.Name());
    m_width = float(header.width);
    m_height = float(header.height);

    D3D11_TEXTURE2D_DESC desc = {};
    desc.Width = header.width;
    desc.Height = header.height;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = header.format->format;
    desc.SampleDesc = {1, 0};
    desc.Usage = D3D11_USAGE_IMMUTABLE;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    // An immutable texture must get its pixels at creation, as it cannot be written afterwards.
    const D3D11_SUBRESOURCE_DATA initial = {header.pixels, header.pitch, 0};
    const ComPtr<ID3D11Device> device = m_context->GetDevice();
    if (const HRESULT hr = device->CreateTexture2D(&desc, &initial, m_texture.Put()); FAILED(hr))
        ThrowDx("Texture : ID3D11Device::CreateTexture2D() failed", hr);

    D3D11_SHADER_RESOURCE_VIEW_DESC view = {};
    view.Format = header.format->format;
    view.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    // Starts at mip 0, and -1 means all levels from there on, here just the one.
    view.Texture2D = {0, UINT(-1)};
    // A texture without its view would draw as nothing useful, so this failure is reported too.
    if (const HRESULT hr = device->CreateShaderResourceView(m_texture.Get(), &view, m_view.Put()); FAILED(hr))
        ThrowDx("Texture : ID3D11Device::CreateShaderResourceView() failed", hr);
}

Texture::~Texture() = default;

Reference<Texture> GetTextureFromFile(const DataFile& file)
{
    const auto cache = TextureCache::MakeRef();
    const std::uint32_t key = AddressKey(file.Data());
    // Held through the search, the creation and the link, so two threads asking for the same file
    // cannot both miss and build it twice.
    CriticalSection::Lock lock(cache->lock);
    for (Texture* texture = cache->buckets[key & 0xFF].head; texture != nullptr; texture = texture->m_next) {
        // The key is only a quick filter; the file comparison decides. A texture whose count has
        // reached zero may still be linked while its Destroy waits for the lock. It must not be
        // revived, so the search passes over it and a new one is made.
        if (texture->m_key == key && !(texture->m_file != file) && AtomicIncrementIfAboveZero(texture->referenceCount))
            return Reference<Texture>::Adopt(texture);
    }
    Texture* texture = new (AllocTag{"Texture"}) Texture(file, key);
    cache->Link(texture);
    s_cache.Acquire();
    return Reference<Texture>::Adopt(texture);
}

Reference<Texture> GetTextureByName(const char* name)
{
    return GetTextureFromFile(DataFile::Open(name));
}

void Texture::Destroy(void* argument)
{
    Texture* texture = static_cast<Texture*>(argument);
    {
        // Needs no null check, because this texture's own user keeps the cache alive until the
        // Release below.
        const auto cache = s_cache.TryGet();
        CriticalSection::Lock lock(cache->lock);
        cache->Unlink(texture);
        // Data-file handles count their file without interlocking, so the cache lock also
        // covers every copy and release of a texture's handle.
        texture->m_file.Reset();
    }
    delete texture;
    s_cache.Release();
}

unsigned GetLiveTextureCount()
{
    const auto cache = s_cache.TryGet();
    if (!cache)
        return 0;
    CriticalSection::Lock lock(cache->lock);
    return cache->liveTextures;
}

}  // namespace Ostrel
