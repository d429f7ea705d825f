/*
 * Uploads each piece's pixels from the loaded file into a square texture of its own, keeping the
 * file's piece order because quad-mesh batches name pieces by index.
 */
#include "Gfx/Image/Atlas.h"

#include "Gx/Texture/PixelFormat.h"
#include "Win/Os/Memory.h"

namespace Ostrel {

Atlas::Atlas() : CountedHeader(&Atlas::Destroy, this) {}

Reference<Atlas> Atlas::Create(const std::vector<AtlasPieceRecord>& pieces)
{
    // Held by a reference from the start, so a throw from a shard frees the half-built atlas.
    auto atlas = Reference<Atlas>::Adopt(new (AllocTag{"Atlas"}) Atlas);
    atlas->m_pieces.reserve(pieces.size());
    for (const AtlasPieceRecord& piece : pieces) {
        Reference<TextureShard> shard =
            TextureShard::Create(kPixelFormats[piece.format].format, piece.log2Side, piece.log2Side);
        shard->Upload(piece.pixels);
        atlas->m_pieces.push_back({piece.log2Side, std::move(shard)});
    }
    return atlas;
}

void Atlas::Destroy(void* atlas)
{
    delete static_cast<Atlas*>(atlas);
}

}  // namespace Ostrel
