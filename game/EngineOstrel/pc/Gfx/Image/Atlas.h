#pragma once
// The pixels of an image or anim: square pieces, each uploaded into a texture shard of its
// format. Quad meshes cut their quads from the pieces.

#include <vector>

#include "Gfx/Image/PictureFile.h"
#include "Gx/TextureShard/TextureShard.h"
#include "Ostrel/core/Counted.h"
#include "Ostrel/core/Reference.h"

namespace Ostrel {

class Atlas : public CountedHeader {
public:
    struct Piece {
        unsigned log2Side;
        Reference<TextureShard> shard;
    };

    // One shard per piece with its pixels uploaded.
    static Reference<Atlas> Create(const std::vector<AtlasPieceRecord>& pieces);

    std::size_t GetPieceCount() const { return m_pieces.size(); }
    // A piece below GetPieceCount (the file checks guarantee it for quad meshes).
    const Reference<TextureShard>& GetShard(std::size_t piece) const { return m_pieces[piece].shard; }

    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

private:
    Atlas();
    static void Destroy(void* atlas);

    std::vector<Piece> m_pieces;
};

}  // namespace Ostrel
