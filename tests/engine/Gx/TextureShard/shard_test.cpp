// The shard block allocator (positions, splitting, merging, pool growth) and shards on pages
// over the recording backend (placement, mapping, page lifetime, formats, failures).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Gx/Context/GlobalContext.h"
#include "Gx/Device/DxException.h"
#include "Gx/TextureShard/ShardAllocator.h"
#include "Gx/TextureShard/TextureShard.h"
#include "Gx/TextureShard/TextureShardPage.h"
#include "d3d11/recording.h"
#include "support/error_text.h"

namespace Ostrel {
namespace {

using Position = std::pair<unsigned, unsigned>;

// Reads a node's pixel position on the page as a pair, so that whole lists of placements can be
// compared, sorted and printed by the matchers.
Position At(const ShardAllocator& allocator, std::uint32_t node)
{
    return {allocator.At(node).x, allocator.At(node).y};
}

// A level is the log2 of a block's side, so level 4 is 16x16 and level 11 is the whole 2048x2048
// page. The positions fix the quadrant order as top left, top right, bottom left, bottom right.
TEST(ShardAllocatorTest, PlacesBlocksInQuadtreeOrder)
{
    struct Case {
        const char* name;
        std::vector<unsigned> levels;
        std::vector<Position> expected;
    };
    // In the {4, 5, 6} case the 16x16 block at (0, 0) splits the 32x32 and 64x64 blocks around it.
    // The 32x32 request then gets the sibling at (32, 0), and the 64x64 request the one at (64,
    // 0).
    const Case cases[] = {
        {"equal 16x16 blocks fill a 32x32 block, then the next",
         {4, 4, 4, 4, 4},
         {{0, 0}, {16, 0}, {0, 16}, {16, 16}, {32, 0}}},
        {"a larger block after a small one takes the next free one of its size", {4, 5, 6}, {{0, 0}, {32, 0}, {64, 0}}},
        {"a small block after a large one splits the next free sibling", {6, 4, 4}, {{0, 0}, {64, 0}, {80, 0}}},
        {"the whole page", {11}, {{0, 0}}},
        {"single pixels", {0, 0, 0, 0, 0}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh allocator for each case keeps the expected positions independent of the cases
        // before it.
        ShardAllocator allocator;
        std::vector<Position> got;
        for (const unsigned level : c.levels) {
            const std::uint32_t node = allocator.Allocate(level);
            // Node 0 is the failure result, so the case stops here before its fields are read as
            // if they were a block's.
            ASSERT_NE(node, 0u);
            EXPECT_EQ(allocator.At(node).level, level);
            EXPECT_EQ(allocator.At(node).state, ShardAllocator::kUsed);
            got.push_back(At(allocator, node));
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(ShardAllocatorTest, FailsWhenFullOrTooLarge)
{
    ShardAllocator allocator;
    // Level 12 would be 4096 pixels a side, larger than the page, so it is refused even while the
    // page is empty.
    EXPECT_EQ(allocator.Allocate(12), 0u);
    const std::uint32_t whole = allocator.Allocate(11);
    ASSERT_NE(whole, 0u);
    EXPECT_EQ(allocator.Allocate(0), 0u);
    allocator.Free(whole);
    // The freed page can be split again for a smaller request, so the refusal above came from lack
    // of room and left no lasting state.
    EXPECT_NE(allocator.Allocate(10), 0u);
}

TEST(ShardAllocatorTest, FourFreeSiblingsMergeUpTheTree)
{
    ShardAllocator allocator;
    std::vector<std::uint32_t> small;
    for (int i = 0; i < 4; ++i)
        small.push_back(allocator.Allocate(4));
    // Without this block the merge would not stop at 32x32 but run on up to the root, and level
    // 5's list would be empty.
    const std::uint32_t keeper = allocator.Allocate(4);  // (32, 0): keeps the 64x64 block split
    ASSERT_EQ(At(allocator, keeper), Position(32, 0));

    for (const std::uint32_t node : small)
        allocator.Free(node);
    // The four 16x16 blocks became one free 32x32 block at (0, 0), the head of its level.
    ASSERT_FALSE(allocator.FreeList(5).empty());
    EXPECT_EQ(At(allocator, allocator.FreeList(5).front()), Position(0, 0));
    // Level 4 still lists the three free siblings of the keeper, but the four merged children must
    // be gone from it. Otherwise the same pixels could be handed out twice.
    for (const std::uint32_t node : allocator.FreeList(4))
        EXPECT_NE(At(allocator, node), Position(0, 0));
    EXPECT_EQ(At(allocator, allocator.Allocate(5)), Position(0, 0));

    // Freeing everything leaves the root alone on level 11's list.
    ShardAllocator whole;
    std::vector<std::uint32_t> all;
    // The levels run 2, 3, 4, 2, 3, 4, 2, so the merges have to work through blocks of mixed
    // sizes.
    for (int i = 0; i < 7; ++i)
        all.push_back(whole.Allocate(i % 3 + 2));
    for (const std::uint32_t node : all)
        whole.Free(node);
    for (unsigned level = 0; level < 11; ++level)
        EXPECT_TRUE(whole.FreeList(level).empty()) << "level " << level;
    ASSERT_EQ(whole.FreeList(11).size(), 1u);
    // Parent 0 means that there is no parent, which identifies the remaining free block as the
    // root.
    EXPECT_EQ(whole.At(whole.FreeList(11).front()).parent, 0u);
}

TEST(ShardAllocatorTest, PoolGrowsWithoutLosingNodes)
{
    ShardAllocator allocator;
    std::vector<std::uint32_t> nodes;
    std::vector<Position> positions;
    // 1024 single pixels need well over the initial 512 nodes.
    for (int i = 0; i < 1024; ++i) {
        // Nodes are kept by number. Those taken before the pool grows are freed after it, so a
        // number must go on naming the same block.
        nodes.push_back(allocator.Allocate(0));
        positions.push_back(At(allocator, nodes.back()));
    }
    EXPECT_GT(allocator.PoolSize(), ShardAllocator::kInitialNodes);
    // Blocks of equal size overlap only when their positions are equal, and sorting puts equal
    // positions side by side for adjacent_find.
    std::sort(positions.begin(), positions.end());
    EXPECT_EQ(std::adjacent_find(positions.begin(), positions.end()), positions.end()) << "two blocks overlap";
    for (const std::uint32_t node : nodes)
        allocator.Free(node);
    // A single free block of the top level means that every pixel merged back, which fails if
    // growth lost a link between nodes.
    EXPECT_EQ(allocator.FreeList(11).size(), 1u);
}

class TextureShardTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The recording backend has to be in place before the context is made, so that the
        // context's device calls go to the recorder.
        platform::d3d11::InstallBackend(recorder);
        context = Gx::GlobalContext::MakeRefDefault();
    }
    void TearDown() override
    {
        // A test's own shards are destroyed before TearDown runs, so a page still counted after
        // the context has gone is a leak. The backend is removed last, once nothing should need
        // it.
        context.reset();
        EXPECT_EQ(GetTextureShardPageCount(), 0u);
        platform::d3d11::InstallBackend(nullptr);
    }

    // Picks the log lines that start with the prefix, in the order in which they were recorded.
    std::vector<std::string> Lines(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : recorder->Log())
            if (line.starts_with(prefix))
                lines.push_back(line);
        return lines;
    }

    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Gx::GlobalContext> context;
};

TEST_F(TextureShardTest, ShardsMapIntoTheirBlocks)
{
    // Sizes are given as log2, so 4, 4 asks for 16x16 pixels, and the far edge is 16 / 2048 =
    // 0.0078125.
    const auto first = TextureShard::Create(DXGI_FORMAT_R8G8B8A8_UNORM, 4, 4);
    EXPECT_EQ(first->GetX(), 0u);
    EXPECT_FLOAT_EQ(first->GetUMax(), 0.0078125f);
    EXPECT_FLOAT_EQ(first->GetVMax(), 0.0078125f);

    // Not square: a 16x16 block, but v stops at the shard's own height.
    const auto wide = TextureShard::Create(DXGI_FORMAT_R8G8B8A8_UNORM, 4, 3);
    EXPECT_EQ(wide->GetX(), 16u);
    EXPECT_EQ(wide->GetY(), 0u);
    EXPECT_FLOAT_EQ(wide->GetVMax(), 8.0f / 2048.0f);
    EXPECT_FLOAT_EQ(wide->GetUMin(), 16.0f / 2048.0f);
    // MapU and MapV take a coordinate within the shard to one on the page: the left edge at 16
    // plus half of the 16 pixel width gives 24.
    EXPECT_FLOAT_EQ(wide->MapU(0.5f), 24.0f / 2048.0f);
    EXPECT_FLOAT_EQ(wide->MapV(1.0f), 8.0f / 2048.0f);
    EXPECT_FLOAT_EQ(wide->GetUCentre(), 24.0f / 2048.0f);
    EXPECT_EQ(first->GetPage(), wide->GetPage());
    EXPECT_EQ(GetTextureShardPageCount(), 1u);
}

TEST_F(TextureShardTest, FormatsNeverSharePagesAndPagesGoWithTheirLastShard)
{
    auto rgba = TextureShard::Create(DXGI_FORMAT_R8G8B8A8_UNORM, 5, 5);
    auto bc1 = TextureShard::Create(DXGI_FORMAT_BC1_UNORM, 5, 5);
    EXPECT_NE(rgba->GetPage(), bc1->GetPage());
    // Position 0 shows that this shard did not queue behind the RGBA one, but came first on its
    // own page.
    EXPECT_EQ(bc1->GetX(), 0u);
    EXPECT_EQ(GetTextureShardPageCount(), 2u);
    // ElementsAre allows exactly two textures, one for each page. 28 and 71 are the DXGI numbers
    // of R8G8B8A8_UNORM and BC1_UNORM.
    EXPECT_THAT(Lines("Texture2D"), testing::ElementsAre("Texture2D#2 {2048x2048, format 28, usage 0, bind 0x8}",
                                                         testing::HasSubstr("format 71")));

    // A page full of one 2048 shard makes the next request open a second page of the format.
    auto full = TextureShard::Create(DXGI_FORMAT_BC3_UNORM, 11, 11);
    auto more = TextureShard::Create(DXGI_FORMAT_BC3_UNORM, 2, 2);
    EXPECT_NE(full->GetPage(), more->GetPage());
    EXPECT_EQ(GetTextureShardPageCount(), 4u);

    // Each of these is the only shard on its page, so both pages go at once: of the four, the RGBA
    // page and the second BC3 page stay.
    bc1.Reset();
    full.Reset();
    EXPECT_EQ(GetTextureShardPageCount(), 2u);
    // A later request of a format whose page went makes a new page.
    bc1 = TextureShard::Create(DXGI_FORMAT_BC1_UNORM, 2, 2);
    EXPECT_EQ(GetTextureShardPageCount(), 3u);
}

TEST_F(TextureShardTest, UploadWritesTheShardsBlock)
{
    const auto rgba = TextureShard::Create(DXGI_FORMAT_R8G8B8A8_UNORM, 3, 2);
    const auto bc1 = TextureShard::Create(DXGI_FORMAT_BC1_UNORM, 3, 3);
    // 256 bytes cover both uploads: the 8x4 RGBA shard reads 128 and the 8x8 BC1 shard 32, as four
    // blocks of 8 bytes.
    const std::vector<std::uint8_t> pixels(8 * 8 * 4, 0x7F);
    recorder->ClearLog();
    rgba->Upload(pixels.data());
    bc1->Upload(pixels.data());
    // Both shards are the first on their pages, so both writes start at the origin and differ in
    // height, 4 against 8.
    EXPECT_THAT(Lines("Immediate UpdateSubresource"),
                testing::ElementsAre(testing::EndsWith(", 0, 0, 0, 8, 4)"), testing::EndsWith(", 0, 0, 0, 8, 8)")));
    ComPtr<ID3D11ShaderResourceView> view = rgba->GetShaderResourceView();
    EXPECT_EQ(view.Get(), rgba->PeekShaderResourceView());
}

TEST_F(TextureShardTest, RefusedRequestsThrowAndLeaveNothing)
{
    // The message gives pixels, not the log2 arguments: 12 and 4 become 4096 x 16.
    EXPECT_EQ(testsupport::ErrorOf([] { TextureShard::Create(DXGI_FORMAT_R8G8B8A8_UNORM, 12, 4); }),
              "Texture size of 4096 x 16 is too large for d3d device.  Max dimension is 2048");
    EXPECT_EQ(testsupport::ErrorOf([] { TextureShard::Create(DXGI_FORMAT_R32_FLOAT, 4, 4); }),
              "TextureShard : format 41 has no shard pages");
    // Makes the backend refuse the page's texture, so the failure comes in the middle of creating
    // a shard.
    recorder->FailNext("CreateTexture2D", E_OUTOFMEMORY);
    EXPECT_THAT(testsupport::ErrorOf([] { TextureShard::Create(DXGI_FORMAT_R8G8B8A8_UNORM, 4, 4); }),
                testing::StartsWith("TextureShard : ID3D11Device::CreateTexture2D() failed\nE_OUTOFMEMORY"));
    // A page whose texture could not be made must not stay registered, or a later request could be
    // placed on it.
    EXPECT_EQ(GetTextureShardPageCount(), 0u);
}

TEST_F(TextureShardTest, ShardsComeAndGoFromManyThreads)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                // Odd and even threads use different formats, so two threads compete for the pages
                // of each. A shard lives for one pass of the loop, so pages are opened and closed
                // while other threads ask for them.
                auto shard = TextureShard::Create(t % 2 ? DXGI_FORMAT_BC1_UNORM : DXGI_FORMAT_R8G8B8A8_UNORM,
                                                  unsigned(2 + i % 5), unsigned(2 + i % 3));
                // The largest shard here is 64x16, or 4096 bytes in RGBA, so this buffer is big
                // enough for all the sizes.
                std::vector<std::uint8_t> pixels(64 * 64 * 4);
                shard->Upload(pixels.data());
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(GetTextureShardPageCount(), 0u);
}

}  // namespace
}  // namespace Ostrel
