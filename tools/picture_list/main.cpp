// picture_list: prints what an ".image" or ".anim" file holds: its pictures, atlas pieces,
// sequences and frames. A file the engine would refuse ends it with the engine's message.

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "Gfx/Image/PictureFile.h"
#include "command_line/CommandLine.h"
#include "files/Files.h"
#include "picture/PictureWriter.h"

namespace {

constexpr const char* kUsage = "usage: picture_list file.image|file.anim\n";
// Indexed by the format number stored in a piece's record, so the order must match the numbers the
// writer stores from TextureFormat.
constexpr const char* kFormats[] = {"rgba8", "bc1", "bc2", "bc3"};

void ListPieces(const std::vector<Ostrel::AtlasPieceRecord>& pieces)
{
    std::printf("pieces: %zu\n", pieces.size());
    for (std::size_t piece = 0; piece < pieces.size(); ++piece) {
        // The file holds the side as a power of two, so a stored 8 prints as 256.
        const unsigned side = 1u << pieces[piece].log2Side;
        std::printf("  piece %zu: %u x %u %s\n", piece, side, side, kFormats[pieces[piece].format]);
    }
}

// The indent is simply text printed first: List passes "picture: " for an image and an empty
// string for an anim, where it has already printed the picture's number.
void ListPicture(const Ostrel::PictureBytes& file, const Ostrel::QuadMeshRecord& mesh, const char* indent)
{
    std::printf("%s%u x %u, %u quads in %u batches (pieces", indent, mesh.width, mesh.height, mesh.quadCount,
                mesh.batchCount);
    // One piece number is printed per batch, so a picture spread over the first two pieces shows
    // "pieces 0 1".
    for (std::uint32_t batch = 0; batch < mesh.batchCount; ++batch)
        std::printf(" %u", unsigned(mesh.BatchPiece(file, batch)));
    std::printf("), %s positions\n", mesh.floatPositions ? "float" : "integer");
}

// The sequence's name from the directory, or "" when there is no directory or it holds none
// for the sequence.
std::string SequenceName(const Ostrel::PictureBytes& file, const Ostrel::AnimRecord& anim, std::uint32_t sequence)
{
    std::string name;
    if (anim.directory == 0)
        return name;
    // The 4 skips the directory's count, so the offset for sequence 2 is read at directory + 12.
    // The sequence number is widened before the multiplication so that it can't wrap. Reading
    // stops at a zero byte or at the end of the file, which keeps a name without a terminator from
    // running past it.
    for (std::uint64_t at = file.U32(anim.directory + 4 + std::uint64_t(sequence) * 4);
         at < file.Size() && file.U8(at) != 0; ++at)
        name += char(file.U8(at));
    return name;
}

// The tag's array has five elements, the fifth being the terminator, and just four are compared.
// The size is tested first, so an empty or very short file gives false.
bool BeginsWith(const std::vector<std::uint8_t>& bytes, const char (&tag)[5])
{
    return bytes.size() >= 4 && std::equal(tag, tag + 4, bytes.begin());
}

// By the name, or where the name does not say (a pipe has none), by the tag the kit's writer puts
// at the start of the file.
bool IsImage(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // The name outranks the tag: a file called x.image is read as an image whatever its first
    // bytes are.
    if (path.ends_with(".image") || path.ends_with(".anim"))
        return path.ends_with(".image");
    if (BeginsWith(bytes, tools::kImageTag) || BeginsWith(bytes, tools::kAnimTag))
        return BeginsWith(bytes, tools::kImageTag);
    throw std::runtime_error("cannot tell an image from an anim in \"" + path +
                             "\": its name ends in neither .image nor .anim, and it begins with neither " +
                             tools::kImageTag + " nor " + tools::kAnimTag);
}

int List(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        throw tools::xUsage("give one file");
    const std::string& path = args[0];
    // Must outlive the PictureBytes made from it below, which is given a pointer to these bytes.
    const std::vector<std::uint8_t> bytes = tools::ReadFile(path);
    const Ostrel::PictureBytes file(bytes.data(), bytes.size(), path.c_str());
    if (IsImage(path, bytes)) {
        const Ostrel::ImageRecord image = Ostrel::ReadImageFile(file);
        // The y shown is the stored one, counted up from the bottom edge: a picture 100 high
        // written with an origin y of 30 prints 70.
        std::printf("image, origin %d %d\n", image.originX, image.originY);
        ListPicture(file, image.mesh, "picture: ");
        ListPieces(image.pieces);
    } else {
        const Ostrel::AnimRecord anim = Ostrel::ReadAnimFile(file);
        std::printf("anim, %u sequences, %u frames, %u pictures\n", anim.sequenceCount, anim.frameCount,
                    anim.pictureCount);
        for (std::uint32_t sequence = 0; sequence < anim.sequenceCount; ++sequence) {
            // Reads the two words 12 and 16 bytes into the sequence's record. The second is
            // exclusive, so "0 to 3" means frames 0, 1 and 2, and equal numbers mean an empty
            // sequence.
            std::printf("  sequence %u \"%s\": frames %u to %u\n", sequence, SequenceName(file, anim, sequence).c_str(),
                        file.U32(anim.Sequence(sequence) + 12), file.U32(anim.Sequence(sequence) + 16));
        }
        // Frames are numbered through the whole file and not per sequence, which matches the
        // ranges printed above.
        for (std::uint32_t frame = 0; frame < anim.frameCount; ++frame) {
            std::printf("  frame %u: picture %u, origin %d %d\n", frame, file.U32(anim.Frame(frame)),
                        file.I32(anim.Frame(frame) + 4), file.I32(anim.Frame(frame) + 8));
        }
        for (std::uint32_t picture = 0; picture < anim.pictureCount; ++picture) {
            std::printf("  picture %u: ", picture);
            ListPicture(file, anim.meshes[picture], "");
        }
        // Printed once at the end because the pictures of an anim share one set of pieces.
        ListPieces(anim.pieces);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return tools::RunCommandLine("picture_list", kUsage, argc, argv, List);
}
