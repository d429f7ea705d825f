/*
 * Turns an anim file into frames, pictures and the atlas they share, and hands out frames that
 * keep the whole anim alive. The constructor, run by the cache when a file has no live anim, has
 * the file checked first, then uploads the atlas and cuts each picture's mesh from it. Sequences
 * are not copied: each query reads its record again from the file's bytes, which the anim keeps
 * loaded.
 */
#include "Gfx/Image/Anim.h"

#include "Win/Os/Memory.h"

namespace Ostrel {

namespace {

constinit SingletonHolder<PictureCache> s_cache;

PictureBytes BytesOf(const DataFile& file)
{
    return PictureBytes(file.Data(), file.Size(), file.Name());
}

}  // namespace

void ReferenceCounting<AnimFrame>::Add(AnimFrame* frame)
{
    AddReference(frame->anim);
}

// The frame lives inside the anim, so the last release can destroy the frame too; it must not be
// touched afterwards.
void ReferenceCounting<AnimFrame>::Release(AnimFrame* frame)
{
    ReleaseReference(frame->anim);
}

Anim::Anim(const DataFile& file, std::uint32_t key) : CachedPicture(&Anim::Destroy, this, file, key)
{
    const PictureBytes bytes = BytesOf(file);
    const AnimRecord anim = ReadAnimFile(bytes);
    m_sequenceCount = anim.sequenceCount;
    m_sequences = anim.sequences;
    // GetFrame hands out pointers into this vector, so it must not grow or move once the
    // constructor is done.
    m_frames.reserve(anim.frameCount);
    for (std::uint32_t frame = 0; frame < anim.frameCount; ++frame) {
        const std::uint64_t entry = anim.Frame(frame);
        m_frames.push_back({this, frame, bytes.U32(entry), float(bytes.I32(entry + 4)), float(bytes.I32(entry + 8))});
    }
    m_atlas = Atlas::Create(anim.pieces);
    m_pictures.reserve(anim.pictureCount);
    for (const QuadMeshRecord& record : anim.meshes) {
        Reference<QuadMesh> mesh = QuadMesh::Create(bytes, record, m_atlas);
        m_pictures.push_back({std::move(mesh), record.width, record.height, float(record.width), float(record.height)});
    }
}

Reference<Anim> Anim::GetFromFile(const DataFile& file)
{
    return PictureCache::Get<Anim>(s_cache, file,
                                   [&](std::uint32_t key) { return new (AllocTag{"Anim"}) Anim(file, key); });
}

Reference<Anim> Anim::GetByName(const char* fileName)
{
    return GetFromFile(DataFile::Open(fileName));
}

std::uint64_t Anim::SequenceRecord(int sequence) const
{
    const PictureBytes bytes = BytesOf(file);
    if (sequence < 0 || std::uint32_t(sequence) >= m_sequenceCount)
        bytes.Fail("sequence %d asked of %u sequences", sequence, m_sequenceCount);
    // Without a directory the sequences were not checked on loading, so the frame range is checked
    // here on each query.
    return AnimSequenceRecord(bytes, m_sequences, std::uint32_t(sequence), GetFrameCount());
}

std::uint32_t Anim::GetSequenceStart(int sequence) const
{
    return BytesOf(file).U32(SequenceRecord(sequence) + 12);
}

std::uint32_t Anim::GetSequenceLength(int sequence) const
{
    const std::uint64_t record = SequenceRecord(sequence);
    const PictureBytes bytes = BytesOf(file);
    // The end frame is exclusive and was checked to be no less than the first, so this cannot
    // wrap: 4 to 10 is 6 frames.
    return bytes.U32(record + 16) - bytes.U32(record + 12);
}

Reference<AnimFrame> Anim::GetFrame(const Reference<Anim>& anim, int frame)
{
    if (!anim)
        return {};
    if (frame < 0 || std::uint32_t(frame) >= anim->m_frames.size())
        BytesOf(anim->file).Fail("frame %d asked of %u frames", frame, anim->GetFrameCount());
    AnimFrame* record = &anim->m_frames[std::size_t(frame)];
    // Counted by hand and then adopted, which pairs with the one release made by the frame's
    // reference.
    AddReference(anim.Get());
    return Reference<AnimFrame>::Adopt(record);
}

void AnimFrame::Draw(const Matrix<3, 2, float>& transform, std::uint32_t colour, std::uint32_t alpha,
                     std::uint32_t flags) const
{
    if (alpha == 0)
        return;
    anim->GetPicture(pictureIndex)
        .mesh->Draw(QuadMesh::Placement(transform, originX, originY, flags), true, colour, alpha, flags);
}

void Anim::Destroy(void* anim)
{
    PictureCache::Destroy(s_cache, static_cast<Anim*>(anim));
}

unsigned Anim::GetLiveCount()
{
    return PictureCache::LiveCount(s_cache);
}

}  // namespace Ostrel
