#pragma once
// Reading ".image" and ".anim" files in place. Every read goes through PictureBytes, which
// checks it against the file's size, and the records are checked as a whole when the file is
// opened, so that drawing later reads nothing outside the file.
//
// Atlas record: u16 piece count at 6, u32 offset of the 8-byte piece entries at 8. Piece entry:
// u8 log2 of the side, u8 format index (R8G8B8A8, BC1, BC2, BC3), u32 offset of the pixels
// at 4, from the atlas record.
//
// Quad-mesh record (offsets from the record): u8 at 5 non-zero for float positions, u32 width
// at 8, height at 12, batch count at 16, batch table offset at 24 (batch count + 1 entries of
// {u16 piece, u16, u32 first quad}), quad count at 28, vertex data offset at 32 (4 vertices a
// quad: {f32 x, f32 y} or {u16 x, u16 y}, then u16 u, u16 v as fractions of the piece).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Ostrel {

class PictureBytes {
public:
    PictureBytes(const void* data, std::size_t size, const char* name)
        : m_data(static_cast<const std::uint8_t*>(data)),
          m_size(size),
          m_name(name)
    {
    }

    // Throws Ostrel::Exception naming the file when the range does not lie inside it.
    void Require(std::uint64_t at, std::uint64_t length, const char* what) const;
    // Throws Ostrel::Exception "<file>: <message>".
    [[noreturn]] void Fail(const char* format, ...) const;

    std::uint8_t U8(std::uint64_t at) const;
    std::uint16_t U16(std::uint64_t at) const;
    std::uint32_t U32(std::uint64_t at) const;
    std::int32_t I32(std::uint64_t at) const;
    float F32(std::uint64_t at) const;
    // The start of a range checked with Require.
    const std::uint8_t* At(std::uint64_t at) const { return m_data + at; }

    const char* Name() const { return m_name; }
    std::size_t Size() const { return m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    const char* m_name;
};

struct AtlasPieceRecord {
    unsigned log2Side;
    unsigned format;
    const std::uint8_t* pixels;
};

// The atlas record at that offset of the file, checked: formats 0 to 3, sides from 1 (4 for
// the compressed formats) to 2048, pixels inside the file.
std::vector<AtlasPieceRecord> ReadAtlasRecord(const PictureBytes& file, std::uint32_t offset);

struct QuadMeshRecord {
    std::uint64_t offset;
    bool floatPositions;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t batchCount;
    std::uint64_t batchTable;
    std::uint32_t quadCount;
    std::uint64_t vertices;

    std::uint16_t BatchPiece(const PictureBytes& file, std::uint32_t batch) const
    {
        return file.U16(batchTable + std::uint64_t(batch) * 8);
    }
    std::uint32_t BatchFirstQuad(const PictureBytes& file, std::uint32_t batch) const
    {
        return file.U32(batchTable + std::uint64_t(batch) * 8 + 4);
    }
    std::uint64_t VertexSize() const { return floatPositions ? 12 : 8; }
};

// The quad-mesh record at that offset, checked: its tables inside the file, every batch's
// piece below the atlas's piece count, first quads that never go down and end at or before
// the quad count.
QuadMeshRecord ReadQuadMeshRecord(const PictureBytes& file, std::uint32_t offset, std::size_t pieceCount);

// A whole ".image" file, checked (layout: Gfx/Image/Image.h).
struct ImageRecord {
    std::int32_t originX;
    std::int32_t originY;
    std::vector<AtlasPieceRecord> pieces;
    QuadMeshRecord mesh;
};
ImageRecord ReadImageFile(const PictureBytes& file);

// A whole ".anim" file, checked (layout: Gfx/Image/Anim.h): its tables inside the file, every
// sequence the directory counts within the frames and every frame's picture below the picture
// count. Without a directory, the sequences are the records that fit before the next table,
// each checked when it is asked for.
struct AnimRecord {
    static constexpr std::uint32_t kSequenceSize = 36;
    static constexpr std::uint32_t kFrameSize = 12;

    std::uint64_t directory;  // 0: none
    std::uint32_t sequenceCount;
    std::uint64_t sequences;
    std::uint32_t frameCount;
    std::uint32_t pictureCount;
    std::uint64_t frames;
    std::uint64_t pictures;
    std::vector<AtlasPieceRecord> pieces;
    std::vector<QuadMeshRecord> meshes;

    std::uint64_t Sequence(std::uint32_t sequence) const { return sequences + std::uint64_t(sequence) * kSequenceSize; }
    std::uint64_t Frame(std::uint32_t frame) const { return frames + std::uint64_t(frame) * kFrameSize; }
};
AnimRecord ReadAnimFile(const PictureBytes& file);

// The offset of a sequence's record in the sequence table at that offset, once the record is
// found inside the file and its frames within the frame count; else throws Ostrel::Exception
// naming the file.
std::uint64_t AnimSequenceRecord(const PictureBytes& file, std::uint64_t table, std::uint32_t sequence,
                                 std::uint32_t frameCount);

}  // namespace Ostrel
