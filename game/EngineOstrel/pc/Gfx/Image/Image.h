#pragma once
// ".image" files: one picture of the user interface, shared through a cache: every request for
// the same data file gets the same counted image while anyone holds it.
//
// File: i32 origin x at 8 and origin y at 12 (pixels, in the picture's own coordinates, y up),
// u32 offset of the quad-mesh record at 16 and of the atlas record at 20, both from the file
// start (Gfx/Image/PictureFile.h).

#include <cstdint>

#include "Gfx/Image/Atlas.h"
#include "Gfx/Image/PictureCache.h"
#include "Gfx/Image/QuadMesh.h"
#include "Win/Math/Matrix.h"

namespace Ostrel {

class Image : public CachedPicture {
public:
    // Opens the data file (a missing file throws its Ostrel::File::xBase) and returns its image.
    static Reference<Image> GetByName(const char* fileName);
    // The cached image of that data file, made when there is none. A file whose records do not
    // lie inside it throws Ostrel::Exception naming the file; nothing is cached then.
    static Reference<Image> GetFromFile(const DataFile& file);

    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }
    float GetWidthF() const { return m_widthF; }
    float GetHeightF() const { return m_heightF; }
    // Origin x and y.
    const float* GetOrigin() const { return m_origin; }
    const Reference<QuadMesh>& GetQuadMesh() const { return m_mesh; }

    // Draws the picture with its origin at the transform's position (QuadMesh::Placement), in
    // colour 0xRRGGBB at alpha 0 to 255; flags as QuadMesh's. Alpha 0 draws nothing.
    void Draw(const Matrix<3, 2, float>& transform, std::uint32_t colour, std::uint32_t alpha,
              std::uint32_t flags) const;

    // Images alive now (for tests and tools).
    static unsigned GetLiveCount();

    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

private:
    friend class PictureCache;

    Image(const DataFile& file, std::uint32_t key);
    ~Image() = default;
    static void Destroy(void* image);

    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    float m_widthF = 0;
    float m_heightF = 0;
    float m_origin[2] = {};
    Reference<Atlas> m_atlas;
    Reference<QuadMesh> m_mesh;
};

}  // namespace Ostrel
