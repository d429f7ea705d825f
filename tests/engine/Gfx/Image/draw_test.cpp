// Images and anim frames drawn through basic drawing on offscreen Mesa, read back from a 64x64
// target with one unit a pixel, the origin at the centre and y up.

#include <cstring>
#include <optional>

#include "Gfx/Image/Anim.h"
#include "Gfx/Image/Image.h"
#include "Gx/BasicDraw/State.h"
#include "Gx/DisplayList/DisplayList.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "engine/Gx/Support/offscreen_target.h"
#include "picture_fixture.h"
#include "support/driver_environment.h"

namespace Ostrel {
namespace {

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

constexpr UINT kSize = 64;

struct Rgb {
    int r, g, b;
};

class DrawTest : public PictureFixture {
protected:
    void SetUp() override
    {
        PictureFixture::SetUp();
        target.emplace(*context, kSize, kSize);
    }

    void Begin() { target->Begin(0x000000); }
    void Finish() { target->Finish(); }

    // Column x and row y from the top left.
    Rgb Pixel(int x, int y) const
    {
        const auto p = target->Pixel(x, y);
        return {p[0], p[1], p[2]};
    }

    // The 8x4 ramp shows with its top-left pixel at (left, top), each axis running the way its
    // step says, and nothing else is drawn.
    void ExpectRamp(int left, int top, int stepX, int stepY, Rgb scale = {255, 255, 255}) const
    {
        for (int y = 0; y < int(kSize); ++y) {
            for (int x = 0; x < int(kSize); ++x) {
                const int px = (x - left) * stepX, py = (y - top) * stepY;
                const bool inside = px >= 0 && px < 8 && py >= 0 && py < 4;
                const Rgb want =
                    inside ? Rgb{px * 16 * scale.r / 255, py * 16 * scale.g / 255, 200 * scale.b / 255} : Rgb{0, 0, 0};
                const Rgb got = Pixel(x, y);
                if (std::abs(got.r - want.r) > 2 || std::abs(got.g - want.g) > 2 || std::abs(got.b - want.b) > 2) {
                    ADD_FAILURE() << "at " << x << ", " << y << ": " << got.r << " " << got.g << " " << got.b
                                  << " instead of " << want.r << " " << want.g << " " << want.b;
                    return;
                }
            }
        }
    }

    static Matrix<3, 2, float> At(float x, float y)
    {
        Matrix<3, 2, float> transform = {};
        transform.m[0][0] = transform.m[1][1] = 1.0f;
        transform.m[2][0] = x;
        transform.m[2][1] = y;
        return transform;
    }

    std::optional<Testing::OffscreenTarget> target;
};

TEST_F(DrawTest, ImageCoversItsRectangleWithItsTexels)
{
    // Origin at the top-left pixel, placed at (-10, 10): column 22, row 22.
    for (const bool floatPositions : {false, true}) {
        tools::PictureOptions options;
        options.floatPositions = floatPositions;
        Write("ramp.image", tools::WriteImage(Ramp(8, 4), {0, 0}, options));
        const Reference<Image> image = Image::GetByName("ramp.image");
        Begin();
        image->Draw(At(-10, 10), 0xFFFFFF, 255, 0);
        Finish();
        SCOPED_TRACE(floatPositions ? "float positions" : "integer positions");
        ExpectRamp(22, 22, 1, 1);
    }
}

TEST_F(DrawTest, MirrorFlagsTurnAboutTheOrigin)
{
    Write("ramp.image", tools::WriteImage(Ramp(8, 4), {0, 0}));
    const Reference<Image> image = Image::GetByName("ramp.image");
    const struct {
        std::uint32_t flags;
        int left, top, stepX, stepY;
    } cases[] = {{1, 21, 22, -1, 1}, {2, 22, 21, 1, -1}, {3, 21, 21, -1, -1}};
    for (const auto& c : cases) {
        Begin();
        image->Draw(At(-10, 10), 0xFFFFFF, 255, c.flags);
        Finish();
        SCOPED_TRACE("flags " + std::to_string(c.flags));
        ExpectRamp(c.left, c.top, c.stepX, c.stepY);
    }
}

TEST_F(DrawTest, ColourAndAlphaModulateAndAlphaZeroDrawsNothing)
{
    Write("ramp.image", tools::WriteImage(Ramp(8, 4), {0, 0}));
    const Reference<Image> image = Image::GetByName("ramp.image");
    Begin();
    image->Draw(At(-10, 10), 0xFF8040, 128, 0);
    Finish();
    ExpectRamp(22, 22, 1, 1, {128, 64, 32});

    Begin();
    const std::size_t before = Gx::GetDisplayList().CommandCount();
    for (const std::uint32_t flags : {0u, 1u, 4u, 8u})
        image->Draw(At(-10, 10), 0xFFFFFF, 0, flags);
    EXPECT_EQ(Gx::GetDisplayList().CommandCount(), before);
    Finish();
    ExpectRamp(100, 100, 1, 1);
}

TEST_F(DrawTest, AnimFrameDrawsItsPictureAtItsOrigin)
{
    // Frame 1 shows the ramp with its origin one pixel right and one down from its top left.
    Write("ramp.anim", tools::WriteAnim({Ramp(2, 2), Ramp(8, 4)}, {{"run", {{0, {0, 0}}, {1, {1, 1}}}}}));
    const Reference<AnimFrame> frame = Anim::GetFrame(Anim::GetByName("ramp.anim"), 1);
    Begin();
    frame->Draw(At(-10, 10), 0xFFFFFF, 255, 0);
    Finish();
    ExpectRamp(21, 21, 1, 1);
}

TEST_F(DrawTest, BatchesOnTwoPagesDrawAsTwoCommandsInOrder)
{
    // Fill a BC2 page but one 4x4 block, so that the picture's second piece opens a second
    // page. Tiles of 2x2 with their borders fill 4x4 pieces: the 4x2 ramp has two.
    const unsigned pages = GetTextureShardPageCount();
    std::vector<Reference<TextureShard>> filler;
    for (unsigned level = 10; level >= 2; --level)
        for (int i = 0; i < 3; ++i)
            filler.push_back(TextureShard::Create(DXGI_FORMAT_BC2_UNORM, level, level));
    ASSERT_EQ(GetTextureShardPageCount(), pages + 1);

    tools::PictureOptions options;
    options.pieceSide = 4;
    options.format = tools::TextureFormat::Bc2;
    Write("split.image", tools::WriteImage(Ramp(4, 2), {0, 0}, options));
    const Reference<Image> image = Image::GetByName("split.image");
    EXPECT_EQ(GetTextureShardPageCount(), pages + 2);
    const QuadMesh& mesh = *image->GetQuadMesh();
    ASSERT_EQ(mesh.GetBatches().size(), 2u);
    EXPECT_FALSE(mesh.IsSingleBatch());
    EXPECT_NE(mesh.GetBatches()[0].view.Get(), mesh.GetBatches()[1].view.Get());

    Begin();
    Gx::DisplayList& list = Gx::GetDisplayList();
    const std::size_t before = list.CommandCount();
    image->Draw(At(-2, 1), 0xFFFFFF, 255, 0);
    ASSERT_EQ(list.CommandCount(), before + 2);
    list.Sort();
    std::vector<std::uint32_t> firstQuads;
    for (void* payload : list.SortedPayloads().subspan(before)) {
        QuadMesh::CommandRange range;
        std::memcpy(&range, static_cast<BasicDraw::ImmediatePayload*>(payload) + 1, sizeof range);
        EXPECT_EQ(range.mesh, &mesh);
        EXPECT_EQ(range.quadCount, 1u);
        firstQuads.push_back(range.firstQuad);
    }
    EXPECT_EQ(firstQuads, (std::vector<std::uint32_t>{0, 1}));
    Finish();
}

}  // namespace
}  // namespace Ostrel
