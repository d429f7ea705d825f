#pragma once
// ".anim" files: pictures played as frames, the frames grouped into sequences; shared through a
// cache as images are.
//
// File (every offset from the file start): u32 offset of the sequence directory at 8 ({u32
// sequence count, then one u32 name offset a sequence}, names NUL-terminated; 0 = none: the
// sequence table then runs up to the next table), u32 offset of the sequence table at 16
// (36-byte records: u32 first frame at 12, u32 end frame at 16), u32 frame count at 20, u32
// picture count at 24, u32 offset of the frame table at 28 (12-byte entries: u32 picture, i32
// origin x, i32 origin y), u32 offset of the picture table at 32 (one u32 quad-mesh record
// offset a picture), u32 offset of the atlas record at 36.

#include <cstdint>
#include <vector>

#include "Gfx/Image/Atlas.h"
#include "Gfx/Image/PictureCache.h"
#include "Gfx/Image/QuadMesh.h"
#include "Win/Math/Matrix.h"

namespace Ostrel {

class Anim;

// One frame of an anim. A Reference<AnimFrame> counts the frame's anim, so the frame stays
// valid while it is held.
struct AnimFrame {
    Anim* anim;
    std::uint32_t frameIndex;
    std::uint32_t pictureIndex;
    float originX;
    float originY;

    // As Image::Draw, with the frame's origin and picture, and the depth test.
    void Draw(const Matrix<3, 2, float>& transform, std::uint32_t colour, std::uint32_t alpha,
              std::uint32_t flags) const;
};

template <>
struct ReferenceCounting<AnimFrame> {
    static void Add(AnimFrame* frame);
    static void Release(AnimFrame* frame);
};

class Anim : public CachedPicture {
public:
    struct Picture {
        Reference<QuadMesh> mesh;
        std::uint32_t width;
        std::uint32_t height;
        float widthF;
        float heightF;
    };

    // Opens the data file (a missing file throws its Ostrel::File::xBase) and returns its anim.
    static Reference<Anim> GetByName(const char* fileName);
    // The cached anim of that data file, made when there is none. A file whose tables, indices
    // or sequences do not fit it throws Ostrel::Exception naming the file; nothing is cached.
    static Reference<Anim> GetFromFile(const DataFile& file);

    // A sequence or frame outside the anim throws Ostrel::Exception naming the file, and so
    // does a sequence whose frames lie outside the anim.
    std::uint32_t GetSequenceStart(int sequence) const;
    std::uint32_t GetSequenceLength(int sequence) const;
    // The frame with a reference to its anim; empty for an empty anim.
    static Reference<AnimFrame> GetFrame(const Reference<Anim>& anim, int frame);

    std::uint32_t GetSequenceCount() const { return m_sequenceCount; }
    std::uint32_t GetFrameCount() const { return std::uint32_t(m_frames.size()); }
    std::uint32_t GetPictureCount() const { return std::uint32_t(m_pictures.size()); }
    const Picture& GetPicture(std::uint32_t picture) const { return m_pictures[picture]; }

    // Anims alive now (for tests and tools).
    static unsigned GetLiveCount();

    Anim(const Anim&) = delete;
    Anim& operator=(const Anim&) = delete;

private:
    friend class PictureCache;

    Anim(const DataFile& file, std::uint32_t key);
    ~Anim() = default;
    static void Destroy(void* anim);
    // The offset of the sequence's record.
    std::uint64_t SequenceRecord(int sequence) const;

    std::uint32_t m_sequenceCount = 0;
    std::uint64_t m_sequences = 0;
    std::vector<AnimFrame> m_frames;
    Reference<Atlas> m_atlas;
    std::vector<Picture> m_pictures;
};

}  // namespace Ostrel
