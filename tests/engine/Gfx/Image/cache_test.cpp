// Loading images and anims: the caches, sequences and frames, and the checks that keep every
// read inside the file.

#include <cstring>

#include "Gfx/Image/Anim.h"
#include "Gfx/Image/Image.h"
#include "Win/Os/Exception.h"
#include "picture_fixture.h"
#include "support/error_text.h"

namespace Ostrel {
namespace {

using CacheTest = PictureFixture;
using testsupport::ErrorOf;

// Writes small image and anim files, loads them by name and checks the cache, the sequence and
// frame lookups, and the errors for spoiled files. TwoSequenceAnim supplies the anim for these
// tests; the ones for bad input patch single 32-bit fields of it, or of an image, before writing.
// Counts of live objects and texture shard pages, compared before and after, show whether
// everything was released.
std::vector<std::uint8_t> TwoSequenceAnim()
{
    // Pictures 0 and 1; "idle" has frames 0-3, "spin" frames 4-9.
    std::vector<tools::AnimSequenceSource> sequences = {{"idle", {}}, {"spin", {}}};
    // Frames alternate between the two pictures and use their own index as x origin, so each can
    // be recognised: frame 5 shows picture 1 at x = 5.
    for (unsigned frame = 0; frame < 10; ++frame)
        sequences[frame < 4 ? 0 : 1].frames.push_back({frame % 2, {int(frame), 1}});
    return tools::WriteAnim({Ramp(4, 4), Ramp(6, 2)}, sequences);
}

TEST_F(CacheTest, SameNameGivesTheSameObjectWhileHeld)
{
    Write("ramp.image", tools::WriteImage(Ramp(8, 4), {2, 1}));
    Write("ramp.anim", TwoSequenceAnim());
    // Taken before anything is loaded, since only a comparison with this value shows that the
    // pages were given back.
    const unsigned pages = GetTextureShardPageCount();
    {
        // The inner block ends the life of all references before the counts are read again.
        // Loading twice must yield one object, so the live count stays at 1.
        const Reference<Image> first = Image::GetByName("ramp.image");
        const Reference<Image> second = Image::GetByName("ramp.image");
        EXPECT_EQ(first.Get(), second.Get());
        EXPECT_EQ(first->GetWidth(), 8u);
        EXPECT_EQ(first->GetHeight(), 4u);
        EXPECT_FLOAT_EQ(first->GetOrigin()[0], 2.0f);
        EXPECT_FLOAT_EQ(first->GetOrigin()[1], 3.0f);  // one row down from the top of 4
        const Reference<Anim> anim = Anim::GetByName("ramp.anim");
        EXPECT_EQ(anim.Get(), Anim::GetByName("ramp.anim").Get());
        EXPECT_EQ(Image::GetLiveCount(), 1u);
        EXPECT_EQ(Anim::GetLiveCount(), 1u);
    }
    EXPECT_EQ(Image::GetLiveCount(), 0u);
    EXPECT_EQ(Anim::GetLiveCount(), 0u);
    EXPECT_EQ(GetTextureShardPageCount(), pages);
}

// Frames are numbered through the whole anim, not per sequence: frame 5 is the second frame of
// "spin", which starts at 4.
TEST_F(CacheTest, SequencesAndFrames)
{
    Write("ramp.anim", TwoSequenceAnim());
    Reference<Anim> anim = Anim::GetByName("ramp.anim");
    EXPECT_EQ(anim->GetSequenceCount(), 2u);
    EXPECT_EQ(anim->GetPictureCount(), 2u);
    const struct {
        int sequence;
        std::uint32_t start, length;
    } cases[] = {{0, 0, 4}, {1, 4, 6}};
    for (const auto& c : cases) {
        EXPECT_EQ(anim->GetSequenceStart(c.sequence), c.start) << c.sequence;
        EXPECT_EQ(anim->GetSequenceLength(c.sequence), c.length) << c.sequence;
    }

    Reference<AnimFrame> frame = Anim::GetFrame(anim, 5);
    EXPECT_EQ(frame->anim, anim.Get());
    EXPECT_EQ(frame->frameIndex, 5u);
    EXPECT_EQ(frame->pictureIndex, 1u);
    EXPECT_FLOAT_EQ(frame->originX, 5.0f);
    EXPECT_FLOAT_EQ(frame->originY, 1.0f);  // one row down from the top of 2
    EXPECT_EQ(anim->GetPicture(1).width, 6u);
    // The frame keeps its anim alive.
    anim.Reset();
    EXPECT_EQ(Anim::GetLiveCount(), 1u);
    frame.Reset();
    EXPECT_EQ(Anim::GetLiveCount(), 0u);
    // An empty anim gives an empty frame rather than an exception, unlike a bad index.
    EXPECT_FALSE(Anim::GetFrame({}, 0));
}

TEST_F(CacheTest, BadIndicesThrow)
{
    Write("ramp.anim", TwoSequenceAnim());
    const Reference<Anim> anim = Anim::GetByName("ramp.anim");
    // Covers the value below the range, the first one past it and one far outside.
    for (const int sequence : {-1, 2, 1000000}) {
        EXPECT_THROW(anim->GetSequenceStart(sequence), Exception) << sequence;
        EXPECT_THROW(anim->GetSequenceLength(sequence), Exception) << sequence;
    }
    for (const int frame : {-1, 10})
        EXPECT_THROW(Anim::GetFrame(anim, frame), Exception) << frame;
}

// The four bytes at the offset must already exist; the size of the file does not change.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    std::memcpy(&bytes[at], &value, 4);
}

// Goes through memcpy because the offset may not be aligned for a 32-bit read.
std::uint32_t Get32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    std::uint32_t value;
    std::memcpy(&value, &bytes[at], 4);
    return value;
}

TEST_F(CacheTest, WithoutADirectoryTheSequencesAreTheRecordsBeforeTheNextTable)
{
    std::vector<std::uint8_t> bytes = TwoSequenceAnim();
    // A zero at offset 8 takes the directory away, so the count has to come from the distance
    // between the sequence table and the table after it, at 36 bytes a record.
    Put32(bytes, 8, 0);
    // A sequence that runs past the frames fails only when it is asked for.
    Put32(bytes, Get32(bytes, 16) + 36 + 16, 11);
    Write("plain.anim", bytes);
    const Reference<Anim> anim = Anim::GetByName("plain.anim");
    EXPECT_EQ(anim->GetSequenceCount(), 2u) << "the frame table follows two records";
    EXPECT_EQ(anim->GetSequenceStart(0), 0u);
    EXPECT_EQ(anim->GetSequenceLength(0), 4u);
    // Sequence 1 exists but ends at 11 of 10 frames, while 2 and -1 do not exist. All of them
    // throw, and the messages below tell the two faults apart.
    for (const int sequence : {1, 2, -1}) {
        EXPECT_THROW(anim->GetSequenceStart(sequence), Exception) << sequence;
        EXPECT_THROW(anim->GetSequenceLength(sequence), Exception) << sequence;
    }
    EXPECT_EQ(ErrorOf([&] { anim->GetSequenceLength(1); }),
              "plain.anim: sequence 1 runs from frame 4 to 11 of 10 frames");
    EXPECT_EQ(ErrorOf([&] { anim->GetSequenceLength(2); }), "plain.anim: sequence 2 asked of 2 sequences");
}

TEST_F(CacheTest, BadFilesThrowNamingTheFileAndCacheNothing)
{
    const std::vector<std::uint8_t> image = tools::WriteImage(Ramp(4, 4), {0, 0});
    // These offsets are read from the good file so that the cases can address fields inside its
    // records, wherever the writer placed them.
    const std::uint32_t mesh = Get32(image, 16), atlas = Get32(image, 20);
    const std::vector<std::uint8_t> anim = TwoSequenceAnim();
    const unsigned pages = GetTextureShardPageCount();
    const std::uint32_t sequences = Get32(anim, 16), frames = Get32(anim, 28), pictures = Get32(anim, 32);
    // Each case makes one change, and message is a part of the error it must cause. Offsets are
    // sums of a table's start, a record's size times its index, and a field: frames + 12 * 3 is
    // the picture number of frame 3. In a piece's first field the low byte is a power of two for
    // the side, so 0x0C means 4096, and the next byte is the pixel format.
    const struct {
        const char* what;
        bool isAnim;
        std::size_t at;  // a u32 to replace, or the size to cut the file to when value is ~0
        std::uint32_t value;
        const char* message;
    } cases[] = {
        {"short header", false, 20, ~0u, "image header"},
        {"atlas beyond the end", false, 20, 0x7FFFFFF0, "atlas record"},
        {"piece pixels beyond the end", false, atlas + 12 + 4, 0xFFFFFF00, "atlas piece pixels"},
        {"unknown piece format", false, atlas + 12, 0x0702, "pixel format 7"},
        {"piece side above 2048", false, atlas + 12, 0x000C, "2^12"},
        {"batch on a missing piece", false, mesh + Get32(image, mesh + 24), 1, "atlas piece 1 of 1"},
        {"quads beyond the end", false, mesh + 28, 0x10000000, "quad-mesh vertices"},
        {"batch past the quad count", false, mesh + Get32(image, mesh + 24) + 12, 2, "batch 1 starts at quad 2"},
        {"cut short", false, image.size() - 8, ~0u, "outside the file"},
        {"sequence past the frames", true, sequences + 36 + 16, 11, "sequence 1 runs from frame 4 to 11"},
        {"frame of a missing picture", true, frames + 12 * 3, 2, "frame 3 shows picture 2 of 2"},
        {"picture table beyond the end", true, 32, 0xFFFFFFF0, "anim picture table"},
        {"picture mesh beyond the end", true, pictures + 4, 0xFFFFFF00, "quad-mesh record"},
        {"frame count beyond the table", true, 20, 0x40000000, "anim frame table"},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes = c.isAnim ? anim : image;
        // ~0 marks a cut instead of a write, so no case can store that value in a field.
        if (c.value == ~0u)
            bytes.resize(c.at);
        else
            Put32(bytes, c.at, c.value);
        // The same name serves case after case, so an object left in the cache by one could hide
        // the fault of the next.
        const std::string name = c.isAnim ? "bad.anim" : "bad.image";
        Write(name, bytes);
        try {
            if (c.isAnim)
                Anim::GetByName(name.c_str());
            else
                Image::GetByName(name.c_str());
            // Reached only when loading did not throw.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const Exception& error) {
            // The text must name both the file and the fault, so an exception from some other
            // check does not pass.
            EXPECT_NE(error.Message().find(name), std::string::npos) << c.what << ": " << error.Message();
            EXPECT_NE(error.Message().find(c.message), std::string::npos) << c.what << ": " << error.Message();
        }
        // Both counts are unsigned, so a sum of zero means that each is zero.
        EXPECT_EQ(Image::GetLiveCount() + Anim::GetLiveCount(), 0u) << c.what;
    }
    // Checked once after all cases: a load that fails partway must also return the texture pages
    // it had taken.
    EXPECT_EQ(GetTextureShardPageCount(), pages);
}

}  // namespace
}  // namespace Ostrel
