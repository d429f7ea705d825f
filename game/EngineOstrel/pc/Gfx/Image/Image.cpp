/*
 * Builds one drawable picture from an image file and shares it through a cache of its own, apart
 * from that of the anims. The constructor reads the checked records, uploads the atlas, then cuts
 * the mesh from it; drawing places that mesh by the stored origin. When the last reference goes,
 * the destroy callback hands the image back to the cache, which unlinks and frees it.
 */
#include "Gfx/Image/Image.h"

#include "Win/Os/Memory.h"

namespace Ostrel {

namespace {

constinit SingletonHolder<PictureCache> s_cache;

}  // namespace

Image::Image(const DataFile& file, std::uint32_t key) : CachedPicture(&Image::Destroy, this, file, key)
{
    const PictureBytes bytes(file.Data(), file.Size(), file.Name());
    const ImageRecord image = ReadImageFile(bytes);
    m_origin[0] = float(image.originX);
    m_origin[1] = float(image.originY);
    m_atlas = Atlas::Create(image.pieces);
    m_mesh = QuadMesh::Create(bytes, image.mesh, m_atlas);
    m_width = m_mesh->GetWidth();
    m_height = m_mesh->GetHeight();
    m_widthF = float(m_width);
    m_heightF = float(m_height);
}

Reference<Image> Image::GetFromFile(const DataFile& file)
{
    return PictureCache::Get<Image>(s_cache, file,
                                    [&](std::uint32_t key) { return new (AllocTag{"Image"}) Image(file, key); });
}

Reference<Image> Image::GetByName(const char* fileName)
{
    return GetFromFile(DataFile::Open(fileName));
}

void Image::Draw(const Matrix<3, 2, float>& transform, std::uint32_t colour, std::uint32_t alpha,
                 std::uint32_t flags) const
{
    if (alpha == 0)
        return;
    m_mesh->Draw(QuadMesh::Placement(transform, m_origin[0], m_origin[1], flags), false, colour, alpha, flags);
}

void Image::Destroy(void* image)
{
    // The constructor stored its own Image pointer as the argument, so the cast back from void is
    // exact.
    PictureCache::Destroy(s_cache, static_cast<Image*>(image));
}

unsigned Image::GetLiveCount()
{
    return PictureCache::LiveCount(s_cache);
}

}  // namespace Ostrel
