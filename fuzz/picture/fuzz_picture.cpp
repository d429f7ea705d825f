// The .image and .anim readers: a file they accept must have every atlas piece's pixels, every
// batch's quads and every frame's picture inside it, so reading all of them stays inside the
// input. The corpus starts from kit-made files (seed_picture).

#include <cstddef>
#include <cstdint>

#include "Gfx/Image/PictureFile.h"
#include "Gx/Texture/PixelFormat.h"
#include "Win/Os/Exception.h"

namespace {

void ReadPieces(const std::vector<Ostrel::AtlasPieceRecord>& pieces)
{
    volatile std::uint8_t sum = 0;
    for (const Ostrel::AtlasPieceRecord& piece : pieces) {
        const Ostrel::PixelFormat& format = Ostrel::kPixelFormats[piece.format];
        const std::uint32_t side = 1u << piece.log2Side;
        const std::size_t bytes = std::size_t(format.Pitch(side)) * format.PitchRows(side);
        for (std::size_t i = 0; i < bytes; ++i)
            sum = sum + piece.pixels[i];
    }
}

void ReadMesh(const Ostrel::PictureBytes& file, const Ostrel::QuadMeshRecord& mesh, std::size_t pieceCount)
{
    for (std::uint32_t batch = 0; batch < mesh.batchCount; ++batch) {
        if (mesh.BatchPiece(file, batch) >= pieceCount)
            __builtin_trap();
        const std::uint32_t first = mesh.BatchFirstQuad(file, batch);
        const std::uint32_t end = mesh.BatchFirstQuad(file, batch + 1);
        if (end < first || end > mesh.quadCount)
            __builtin_trap();
    }
    // The last vertex of the last quad lies inside the file.
    if (mesh.quadCount > 0)
        file.U32(mesh.vertices + std::uint64_t(mesh.quadCount) * 4 * mesh.VertexSize() - 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Ostrel::PictureBytes file(data, size, "fuzz");
    try {
        const Ostrel::ImageRecord image = Ostrel::ReadImageFile(file);
        ReadPieces(image.pieces);
        ReadMesh(file, image.mesh, image.pieces.size());
    } catch (const Ostrel::Exception&) {
    }
    try {
        const Ostrel::AnimRecord anim = Ostrel::ReadAnimFile(file);
        ReadPieces(anim.pieces);
        for (const Ostrel::QuadMeshRecord& mesh : anim.meshes)
            ReadMesh(file, mesh, anim.pieces.size());
        for (std::uint32_t frame = 0; frame < anim.frameCount; ++frame) {
            if (file.U32(anim.Frame(frame)) >= anim.pictureCount)
                __builtin_trap();
        }
    } catch (const Ostrel::Exception&) {
    }
    return 0;
}
