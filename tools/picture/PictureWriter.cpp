/*
 * Turns pictures into the bytes of an image or anim file. Packer cuts each picture into bordered
 * tiles and places them in square pieces, Shrink then trims the pieces, and only after that do
 * WriteQuadMesh and WriteAtlas lay out the records. That order matters, because texture
 * coordinates are fractions of a piece's final side. The quads returned by Packer are the link
 * between a picture and the shared pieces. Offsets that aren't known yet are reserved in the
 * ByteWriter and patched once their target is reached.
 */
#include "picture/PictureWriter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "bytes/ByteWriter.h"

namespace tools {

namespace {

// The bytes WriteAtlas drops from the front of each texture made by WriteTexture; the piece table
// already carries the side and the format.
constexpr std::size_t kTextureHeader = 12;

// The used size is measured from the top-left corner and includes the tiles' borders. Shrink
// relies on it to decide how much may be cut away.
struct Piece {
    unsigned side;
    std::vector<std::uint8_t> rgba;  // side x side
    unsigned usedWidth = 0;
    unsigned usedHeight = 0;
};

// One quad: a tile of a picture and where its pixels lie in a piece.
struct Quad {
    unsigned piece;
    unsigned pieceX, pieceY;  // the tile's first pixel, inside its border
    unsigned x0, y0, x1, y1;  // picture coordinates, y up
};

// Shelf packing of tiles, each with a one-pixel border, into pieces of the largest side.
class Packer {
public:
    explicit Packer(unsigned side) : m_side(side) {}

    // Cuts the picture into tiles row by row from the top. Calls share the open shelf and piece,
    // so several pictures can end up in one piece. Piece numbers never fall along the returned
    // list, which lets WriteQuadMesh form one batch per piece.
    std::vector<Quad> Add(const RgbaImage& picture)
    {
        // The upper limit keeps positions within the 16 bits WriteQuadMesh may store them in, and
        // an empty picture would give no quads at all.
        if (picture.width == 0 || picture.height == 0 || picture.width > 65535 || picture.height > 65535)
            throw std::invalid_argument("a picture must be 1 to 65535 pixels a side");
        // Two pixels of the side go to the border, which is why the side must be greater than 2.
        // With a side of 256 a tile is at most 254, so a picture 300 wide is cut into columns of
        // 254 and 46 that take up 256 and 48 in the piece.
        const unsigned tile = m_side - 2;
        std::vector<Quad> quads;
        for (unsigned top = 0; top < picture.height; top += tile) {
            for (unsigned left = 0; left < picture.width; left += tile) {
                const unsigned width = std::min(tile, picture.width - left);
                const unsigned height = std::min(tile, picture.height - top);
                Quad quad = Place(width + 2, height + 2);
                quad.x0 = left;
                quad.x1 = left + width;
                // Turns rows counted from the top into y counted from the bottom. In a picture 300
                // high the first row of tiles gets y from 46 to 300, and the second, with top at
                // 254 and height 46, gets 0 to 46.
                quad.y0 = picture.height - (top + height);
                quad.y1 = picture.height - top;
                Copy(picture, left, top, width, height, quad);
                quads.push_back(quad);
            }
        }
        return quads;
    }

    std::vector<Piece>& Pieces() { return m_pieces; }

private:
    // Takes a size with the border included and returns a quad with just the piece and the first
    // inner pixel set; Add fills in the picture coordinates.
    Quad Place(unsigned width, unsigned height)
    {
        // When the row is full, the next shelf starts below the tallest tile of this one.
        if (m_pieces.empty() || m_x + width > m_side) {
            m_x = 0;
            m_y += m_shelf;
            m_shelf = 0;
        }
        // This also catches a tile that fits the shelf's width but is too tall for it: with a side
        // of 256 and a shelf at 200, a tile 60 high opens a new piece. Earlier pieces are not
        // tried again.
        if (m_pieces.empty() || m_y + height > m_side) {
            m_pieces.push_back({m_side, std::vector<std::uint8_t>(std::size_t(m_side) * m_side * 4)});
            m_x = m_y = m_shelf = 0;
        }
        // Taken only after the push above, which may move the pieces in memory.
        Piece& piece = m_pieces.back();
        Quad quad = {unsigned(m_pieces.size() - 1), m_x + 1, m_y + 1, 0, 0, 0, 0};
        m_x += width;
        m_shelf = std::max(m_shelf, height);
        piece.usedWidth = std::max(piece.usedWidth, m_x);
        piece.usedHeight = std::max(piece.usedHeight, m_y + height);
        return quad;
    }

    // The tile and its border, made of the tile's own edge pixels.
    void Copy(const RgbaImage& picture, unsigned left, unsigned top, unsigned width, unsigned height, const Quad& quad)
    {
        Piece& piece = m_pieces[quad.piece];
        for (unsigned y = 0; y < height + 2; ++y) {
            // The clamp repeats the first and last rows into the border: for a height of 3, the
            // five rows written come from rows 0, 0, 1, 2 and 2. The sum is done in int because y
            // - 1 would wrap round at y = 0 if it stayed unsigned.
            const unsigned from = top + std::clamp(int(y) - 1, 0, int(height) - 1);
            for (unsigned x = 0; x < width + 2; ++x) {
                const unsigned column = left + std::clamp(int(x) - 1, 0, int(width) - 1);
                std::memcpy(&piece.rgba[((std::size_t(quad.pieceY) - 1 + y) * piece.side + quad.pieceX - 1 + x) * 4],
                            &picture.pixels[(std::size_t(from) * picture.width + column) * 4], 4);
            }
        }
    }

    unsigned m_side;
    std::vector<Piece> m_pieces;
    unsigned m_x = 0, m_y = 0, m_shelf = 0;
};

// A piece shrinks to the smallest power of two that holds what was packed into it.
void Shrink(Piece& piece, unsigned minimum)
{
    // Doubling from a power of two meets piece.side at the latest, since that is a power of two no
    // smaller than the used size. A piece used to 100 x 30 ends at 128.
    unsigned side = minimum;
    while (side < std::max(piece.usedWidth, piece.usedHeight))
        side *= 2;
    if (side == piece.side)
        return;
    // Keeps the top-left corner, where packing begins, so the pixel positions in the quads stay
    // valid. Rows are copied one by one because their length changes.
    std::vector<std::uint8_t> rgba(std::size_t(side) * side * 4);
    for (unsigned y = 0; y < side; ++y)
        std::memcpy(&rgba[std::size_t(y) * side * 4], &piece.rgba[std::size_t(y) * piece.side * 4],
                    std::size_t(side) * 4);
    piece.side = side;
    piece.rgba = std::move(rgba);
}

// Maps 0 to side onto 0 to 65535, so pixel must not exceed side or the result would wrap. Pixel
// 128 of 256 is 32767.5 and rounds to 32768.
std::uint16_t Fraction(unsigned pixel, unsigned side)
{
    return static_cast<std::uint16_t>(std::lround(double(pixel) / side * 65535.0));
}

void CheckOptions(const PictureOptions& options)
{
    const unsigned side = options.pieceSide;
    // A power of two shares no bit with the number below it: 256 & 255 is 0, while 300 & 299 is
    // 296. Zero would pass that test, but the lower limit refuses it first.
    if (side < 4 || side > 2048 || (side & (side - 1)) != 0)
        throw std::invalid_argument("the piece side must be a power of two from 4 to 2048");
}

// The quad-mesh record of a picture, at the writer's end.
void WriteQuadMesh(ByteWriter& out, const RgbaImage& picture, const std::vector<Quad>& quads,
                   const std::vector<Piece>& pieces, const PictureOptions& options)
{
    // The offsets inside the record count from here and not from the start of the file, so the
    // same code serves each mesh of an anim.
    const std::size_t record = out.Size();
    out.Zeros(5);
    out.U8(options.floatPositions ? 1 : 0);
    out.Zeros(2);
    out.U32(picture.width);
    out.U32(picture.height);
    const std::size_t batchCount = out.Reserve32();
    out.Zeros(4);
    const std::size_t batchTable = out.Reserve32();
    out.U32(Checked32(quads.size(), "quad count"));
    const std::size_t vertexData = out.Reserve32();

    out.Patch32(batchTable, Checked32(out.Size() - record, "batch table offset"));
    std::uint32_t batches = 0;
    // A batch is a run of quads in the same piece, stored as the piece and the first quad. Quads
    // in pieces 0, 0, 1 give batches that start at quads 0 and 2.
    for (std::size_t quad = 0; quad < quads.size(); ++quad) {
        if (quad == 0 || quads[quad].piece != quads[quad - 1].piece) {
            out.U16(static_cast<std::uint16_t>(quads[quad].piece));
            out.U16(0);
            out.U32(std::uint32_t(quad));
            ++batches;
        }
    }
    // A closing entry holds the quad count, so a batch's end can be read from the entry after it,
    // even for the last one. It is not included in the patched batch count.
    out.U16(0);
    out.U16(0);
    out.U32(Checked32(quads.size(), "quad count"));
    out.Patch32(batchCount, batches);

    out.Patch32(vertexData, Checked32(out.Size() - record, "vertex offset"));
    for (const Quad& quad : quads) {
        const unsigned side = pieces[quad.piece].side;
        // These edges enclose the tile without its border, which lies one pixel outside them for
        // filtering to reach.
        const unsigned u0 = quad.pieceX, u1 = quad.pieceX + (quad.x1 - quad.x0);
        const unsigned v0 = quad.pieceY, v1 = quad.pieceY + (quad.y1 - quad.y0);
        // Top left, top right, bottom right, bottom left: the top of the picture is its first row.
        const unsigned corners[4][4] = {{quad.x0, quad.y1, u0, v0},
                                        {quad.x1, quad.y1, u1, v0},
                                        {quad.x1, quad.y0, u1, v1},
                                        {quad.x0, quad.y0, u0, v1}};
        for (const auto& corner : corners) {
            if (options.floatPositions) {
                out.F32(float(corner[0]));
                out.F32(float(corner[1]));
            } else {
                out.U16(static_cast<std::uint16_t>(corner[0]));
                out.U16(static_cast<std::uint16_t>(corner[1]));
            }
            out.U16(Fraction(corner[2], side));
            out.U16(Fraction(corner[3], side));
        }
    }
    out.Align(4);
}

void WriteAtlas(ByteWriter& out, const std::vector<Piece>& pieces, const PictureOptions& options)
{
    const std::size_t record = out.Size();
    out.Zeros(6);
    out.U16(static_cast<std::uint16_t>(pieces.size()));
    out.U32(12);
    std::vector<std::size_t> offsets;
    for (const Piece& piece : pieces) {
        // The side is stored as its power of two, 8 for 256. Counting trailing zero bits is exact
        // because Shrink leaves only powers of two.
        out.U8(static_cast<std::uint8_t>(std::countr_zero(piece.side)));
        out.U8(static_cast<std::uint8_t>(options.format));
        out.U16(0);
        offsets.push_back(out.Reserve32());
    }
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        // The padding goes in before the offset is taken, so the offset leads to the pixels and
        // not to the padding.
        out.Align(16);
        out.Patch32(offsets[index], Checked32(out.Size() - record, "piece offset"));
        const std::vector<std::uint8_t> texture =
            WriteTexture(pieces[index].rgba.data(), pieces[index].side, pieces[index].side, options.format);
        out.Bytes(texture.data() + kTextureHeader, texture.size() - kTextureHeader);
    }
}

void Magic(ByteWriter& out, const char* magic)
{
    // Four letters without the string's terminator, then a one and three zeros: eight bytes in
    // all.
    out.Bytes(magic, 4);
    out.U8(1);
    out.Zeros(3);
}

}  // namespace

std::vector<std::uint8_t> WriteImage(const RgbaImage& picture, Origin origin, const PictureOptions& options)
{
    CheckOptions(options);
    Packer packer(options.pieceSide);
    const std::vector<Quad> quads = packer.Add(picture);
    std::vector<Piece>& pieces = packer.Pieces();
    // Block-compressed formats work on 4 x 4 pixel blocks, so their pieces stop at a side of 4,
    // while RGBA8 may go down to 1.
    for (Piece& piece : pieces)
        Shrink(piece, options.format == TextureFormat::Rgba8 ? 1 : 4);

    ByteWriter out;
    Magic(out, kImageTag);
    out.U32(static_cast<std::uint32_t>(origin.x));
    // The height is made signed first because the origin may lie outside the picture. For a height
    // of 100, a y of 30 is stored as 70, -5 as 105 and 120 as -20.
    out.U32(static_cast<std::uint32_t>(int(picture.height) - origin.y));
    const std::size_t mesh = out.Reserve32();
    const std::size_t atlas = out.Reserve32();
    out.PatchHere32(mesh);
    WriteQuadMesh(out, picture, quads, pieces, options);
    out.PatchHere32(atlas);
    WriteAtlas(out, pieces, options);
    return out.Take();
}

std::vector<std::uint8_t> WriteAnim(const std::vector<RgbaImage>& pictures,
                                    const std::vector<AnimSequenceSource>& sequences, const PictureOptions& options)
{
    CheckOptions(options);
    Packer packer(options.pieceSide);
    // One packer serves all pictures, and quads[i] belongs to pictures[i]. All of them must be
    // added before Shrink runs, since a later picture may still fill a piece that an earlier one
    // began.
    std::vector<std::vector<Quad>> quads;
    for (const RgbaImage& picture : pictures)
        quads.push_back(packer.Add(picture));
    std::vector<Piece>& pieces = packer.Pieces();
    for (Piece& piece : pieces)
        Shrink(piece, options.format == TextureFormat::Rgba8 ? 1 : 4);

    std::uint32_t frameCount = 0;
    // Checked before anything is written, as the frame table below indexes pictures with these
    // numbers and doesn't test them again.
    for (const AnimSequenceSource& sequence : sequences) {
        for (const AnimFrameSource& frame : sequence.frames) {
            if (frame.picture >= pictures.size())
                throw std::invalid_argument("a frame of sequence \"" + sequence.name + "\" names no picture");
        }
        frameCount += Checked32(sequence.frames.size(), "frame count");
    }

    ByteWriter out;
    Magic(out, kAnimTag);
    const std::size_t directory = out.Reserve32();
    out.Zeros(4);
    const std::size_t sequenceTable = out.Reserve32();
    out.U32(frameCount);
    out.U32(Checked32(pictures.size(), "picture count"));
    const std::size_t frameTable = out.Reserve32();
    const std::size_t pictureTable = out.Reserve32();
    const std::size_t atlas = out.Reserve32();

    // The directory is a count, then one offset per sequence, then the names themselves. Names can
    // have any length, so the position is aligned again after them.
    out.PatchHere32(directory);
    out.U32(Checked32(sequences.size(), "sequence count"));
    std::vector<std::size_t> names;
    for (std::size_t i = 0; i < sequences.size(); ++i)
        names.push_back(out.Reserve32());
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        out.PatchHere32(names[i]);
        out.Text(sequences[i].name);
    }
    out.Align(4);

    out.PatchHere32(sequenceTable);
    // Sequences own consecutive ranges of one frame table, with the end exclusive: 3 frames and
    // then 2 give 0 to 3 and 3 to 5.
    std::uint32_t first = 0;
    for (const AnimSequenceSource& sequence : sequences) {
        const auto end = first + std::uint32_t(sequence.frames.size());
        out.Zeros(12);
        out.U32(first);
        out.U32(end);
        out.Zeros(16);
        first = end;
    }
    out.PatchHere32(frameTable);
    // Must walk the sequences in the same order as the loop above, or the ranges would point at
    // other sequences' frames. Frames that share a picture still have an origin each.
    for (const AnimSequenceSource& sequence : sequences) {
        for (const AnimFrameSource& frame : sequence.frames) {
            out.U32(frame.picture);
            out.U32(static_cast<std::uint32_t>(frame.origin.x));
            out.U32(static_cast<std::uint32_t>(int(pictures[frame.picture].height) - frame.origin.y));
        }
    }
    out.PatchHere32(pictureTable);
    std::vector<std::size_t> meshes;
    for (std::size_t i = 0; i < pictures.size(); ++i)
        meshes.push_back(out.Reserve32());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        out.PatchHere32(meshes[i]);
        WriteQuadMesh(out, pictures[i], quads[i], pieces, options);
    }
    out.PatchHere32(atlas);
    WriteAtlas(out, pieces, options);
    return out.Take();
}

}  // namespace tools
