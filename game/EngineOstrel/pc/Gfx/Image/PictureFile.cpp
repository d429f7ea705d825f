/*
 * Reads the tables of image and anim files into records, checking them against the file's size
 * before use. The field readers go through Require, which throws with the file's name when a range
 * does not fit. A whole-file reader checks its header first, then reads the atlas, then the quad
 * meshes, whose batches are checked against the number of atlas pieces. The records keep offsets
 * and pointers into the file's bytes rather than copies, so those bytes must stay loaded while a
 * record is used.
 */
#include "Gfx/Image/PictureFile.h"

#include <cstdarg>
#include <cstring>

#include "Gx/Texture/PixelFormat.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Format.h"

namespace Ostrel {

namespace {

template <class T>
T ReadLittle(const PictureBytes& file, std::uint64_t at)
{
    file.Require(at, sizeof(T), "field");
    T value;
    // Copied rather than cast, because a field may lie at any offset, aligned or not. The bytes
    // are taken in the machine's own order.
    std::memcpy(&value, file.At(at), sizeof value);
    return value;
}

}  // namespace

void PictureBytes::Require(std::uint64_t at, std::uint64_t length, const char* what) const
{
    // Compared by subtraction so that no sum of offset and length can overflow. In a file of 100
    // bytes, 8 bytes at 96 fail since 8 > 4, while 0 bytes at 100 pass.
    if (at > m_size || length > m_size - at) {
        Fail("%s at offset %Lu (%Lu bytes) lies outside the file of %Lu bytes", what, (unsigned long long)at,
             (unsigned long long)length, (unsigned long long)m_size);
    }
}

void PictureBytes::Fail(const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    const std::string message = FormatStringV(format, arguments);
    va_end(arguments);
    ThrowString(std::string(m_name) + ": " + message);
}

std::uint8_t PictureBytes::U8(std::uint64_t at) const
{
    return ReadLittle<std::uint8_t>(*this, at);
}

std::uint16_t PictureBytes::U16(std::uint64_t at) const
{
    return ReadLittle<std::uint16_t>(*this, at);
}

std::uint32_t PictureBytes::U32(std::uint64_t at) const
{
    return ReadLittle<std::uint32_t>(*this, at);
}

std::int32_t PictureBytes::I32(std::uint64_t at) const
{
    return ReadLittle<std::int32_t>(*this, at);
}

float PictureBytes::F32(std::uint64_t at) const
{
    return ReadLittle<float>(*this, at);
}

std::vector<AtlasPieceRecord> ReadAtlasRecord(const PictureBytes& file, std::uint32_t offset)
{
    file.Require(offset, 12, "atlas record");
    const std::uint16_t count = file.U16(offset + 6);
    // Offsets inside the record count from the record's start, and the sum is made in 64 bits so
    // it cannot wrap.
    const std::uint64_t entries = std::uint64_t(offset) + file.U32(offset + 8);
    file.Require(entries, std::uint64_t(count) * 8, "atlas piece table");
    std::vector<AtlasPieceRecord> pieces;
    pieces.reserve(count);
    for (unsigned piece = 0; piece < count; ++piece) {
        const std::uint64_t entry = entries + piece * 8u;
        const unsigned log2Side = file.U8(entry);
        const unsigned format = file.U8(entry + 1);
        if (format >= std::size(kPixelFormats))
            file.Fail("atlas piece %u has pixel format %u (0 to 3 are known)", piece, format);
        // Format 0 may go down to a single pixel; the others need a side of at least 4. The upper
        // limit is 2048 for all.
        const unsigned minimum = format == 0 ? 0 : 2;
        if (log2Side < minimum || log2Side > 11)
            file.Fail("atlas piece %u has a side of 2^%u pixels (2^%u to 2^11 are allowed)", piece, log2Side, minimum);
        const PixelFormat& pixelFormat = kPixelFormats[format];
        const std::uint32_t side = 1u << log2Side;
        const std::uint64_t pixels = std::uint64_t(offset) + file.U32(entry + 4);
        // The piece's full size is checked here because the upload gets only a pointer, with no
        // length.
        file.Require(pixels, std::uint64_t(pixelFormat.Pitch(side)) * pixelFormat.PitchRows(side),
                     "atlas piece pixels");
        pieces.push_back({log2Side, format, file.At(pixels)});
    }
    return pieces;
}

QuadMeshRecord ReadQuadMeshRecord(const PictureBytes& file, std::uint32_t offset, std::size_t pieceCount)
{
    file.Require(offset, 36, "quad-mesh record");
    QuadMeshRecord mesh;
    mesh.offset = offset;
    mesh.floatPositions = file.U8(offset + 5) != 0;
    mesh.width = file.U32(offset + 8);
    mesh.height = file.U32(offset + 12);
    mesh.batchCount = file.U32(offset + 16);
    mesh.batchTable = std::uint64_t(offset) + file.U32(offset + 24);
    mesh.quadCount = file.U32(offset + 28);
    mesh.vertices = std::uint64_t(offset) + file.U32(offset + 32);
    // The table has one entry more than there are batches: 2 batches take 3 * 8 = 24 bytes.
    file.Require(mesh.batchTable, (std::uint64_t(mesh.batchCount) + 1) * 8, "quad-mesh batch table");
    file.Require(mesh.vertices, std::uint64_t(mesh.quadCount) * 4 * mesh.VertexSize(), "quad-mesh vertices");
    std::uint32_t previous = 0;
    for (std::uint32_t batch = 0; batch <= mesh.batchCount; ++batch) {
        const std::uint32_t first = mesh.BatchFirstQuad(file, batch);
        // First quads may repeat but neither fall nor pass the quad count: for 2 batches over 5
        // quads, 0, 3, 5 passes and 0, 3, 2 fails.
        if (first < previous || first > mesh.quadCount) {
            file.Fail("quad-mesh batch %u starts at quad %u (after %u, of %u quads)", batch, first, previous,
                      mesh.quadCount);
        }
        previous = first;
        // The closing entry belongs to no batch, so its piece is not checked.
        if (batch < mesh.batchCount && mesh.BatchPiece(file, batch) >= pieceCount) {
            file.Fail("quad-mesh batch %u uses atlas piece %u of %u", batch, unsigned(mesh.BatchPiece(file, batch)),
                      unsigned(pieceCount));
        }
    }
    return mesh;
}

ImageRecord ReadImageFile(const PictureBytes& file)
{
    file.Require(0, 24, "image header");
    ImageRecord image;
    image.originX = file.I32(8);
    image.originY = file.I32(12);
    image.pieces = ReadAtlasRecord(file, file.U32(20));
    image.mesh = ReadQuadMeshRecord(file, file.U32(16), image.pieces.size());
    return image;
}

std::uint64_t AnimSequenceRecord(const PictureBytes& file, std::uint64_t table, std::uint32_t sequence,
                                 std::uint32_t frameCount)
{
    const std::uint64_t record = table + std::uint64_t(sequence) * AnimRecord::kSequenceSize;
    file.Require(record, AnimRecord::kSequenceSize, "anim sequence record");
    const std::uint32_t first = file.U32(record + 12);
    const std::uint32_t end = file.U32(record + 16);
    // An empty sequence, with first equal to end, is allowed; end is one past the last frame and
    // so may equal the frame count.
    if (first > end || end > frameCount)
        file.Fail("sequence %u runs from frame %u to %u of %u frames", sequence, first, end, frameCount);
    return record;
}

namespace {

// Without a directory, the sequence table runs up to the next table the file points at, or to
// the file's end; offset 0, the header, means there is none.
std::uint32_t UncountedSequences(const PictureBytes& file, const AnimRecord& anim)
{
    if (anim.sequences == 0)
        return 0;
    std::uint64_t end = file.Size();
    // Lowers the end only for a table that starts after the sequences; tables before them set no
    // limit.
    auto bound = [&](std::uint64_t next) {
        if (next > anim.sequences && next < end)
            end = next;
    };
    // The offset of an empty table sets no limit, since no bytes there belong to it.
    if (anim.frameCount != 0)
        bound(anim.frames);
    if (anim.pictureCount != 0)
        bound(anim.pictures);
    bound(file.U32(36));
    for (const QuadMeshRecord& mesh : anim.meshes)
        bound(mesh.offset);
    // Bytes short of a whole record are dropped: from 40 to 120 is 80 / 36 = 2 sequences.
    return anim.sequences < end ? std::uint32_t((end - anim.sequences) / AnimRecord::kSequenceSize) : 0;
}

}  // namespace

AnimRecord ReadAnimFile(const PictureBytes& file)
{
    file.Require(0, 40, "anim header");
    AnimRecord anim;
    anim.directory = file.U32(8);
    anim.sequenceCount = anim.directory != 0 ? file.U32(anim.directory) : 0;
    anim.sequences = file.U32(16);
    anim.frameCount = file.U32(20);
    anim.pictureCount = file.U32(24);
    anim.frames = file.U32(28);
    anim.pictures = file.U32(32);
    // The count and one name offset a sequence: 3 sequences take 16 bytes.
    if (anim.directory != 0)
        file.Require(anim.directory, (std::uint64_t(anim.sequenceCount) + 1) * 4, "anim sequence directory");
    file.Require(anim.frames, std::uint64_t(anim.frameCount) * AnimRecord::kFrameSize, "anim frame table");
    file.Require(anim.pictures, std::uint64_t(anim.pictureCount) * 4, "anim picture table");
    // Does nothing for a file without a directory, whose count is still 0 here; its sequences are
    // checked when they are asked for.
    for (std::uint32_t sequence = 0; sequence < anim.sequenceCount; ++sequence)
        AnimSequenceRecord(file, anim.sequences, sequence, anim.frameCount);
    // AnimFrame::Draw looks its picture up by this index without a test and relies on the check
    // here.
    for (std::uint32_t frame = 0; frame < anim.frameCount; ++frame) {
        const std::uint32_t picture = file.U32(anim.Frame(frame));
        if (picture >= anim.pictureCount)
            file.Fail("frame %u shows picture %u of %u", frame, picture, anim.pictureCount);
    }
    anim.pieces = ReadAtlasRecord(file, file.U32(36));
    anim.meshes.reserve(anim.pictureCount);
    for (std::uint32_t picture = 0; picture < anim.pictureCount; ++picture)
        anim.meshes.push_back(
            ReadQuadMeshRecord(file, file.U32(anim.pictures + std::uint64_t(picture) * 4), anim.pieces.size()));
    // Has to follow the reading of the meshes, since their offsets are among the limits.
    if (anim.directory == 0)
        anim.sequenceCount = UncountedSequences(file, anim);
    return anim;
}

}  // namespace Ostrel
