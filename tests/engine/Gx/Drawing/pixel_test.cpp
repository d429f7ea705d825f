// Pixels drawn through basic drawing on the OpenGL backend (offscreen Mesa), read back from a
// 64x64 render target: textures from files, blending, the shaded sphere and developer text.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Gx/BasicDraw/BasicDraw.h"
#include "Gx/Context/ThreadContext.h"
#include "Gx/DevText/DevText.h"
#include "Gx/Primitive/GfxPrimitives.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Gx/Texture/Texture.h"
#include "engine/Gx/Support/offscreen_target.h"
#include "support/driver_environment.h"
#include "texture/TextureWriter.h"

namespace Ostrel {
namespace {

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

namespace fs = std::filesystem;

constexpr UINT kSize = 64;

struct Rgba {
    int r, g, b, a;
};

class PixelTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_data = fs::temp_directory_path() / ("pixel_test_" + std::to_string(::getpid()));
        fs::create_directories(m_data);
        ::setenv("OSTREL_RESOURCE_PATH", m_data.c_str(), 1);
        context = Gx::ThreadContext::MakeRef();
        target.emplace(*context, kSize, kSize);
    }
    void TearDown() override
    {
        context.reset();
        ::unsetenv("OSTREL_RESOURCE_PATH");
        fs::remove_all(m_data);
    }

    // Starts a frame drawing into the target cleared to the colour, one unit per pixel with the
    // origin at the centre, or the given projection.
    void Begin(std::uint32_t clear, const Matrix<4, 4, float>* projection = nullptr)
    {
        if (projection)
            target->Begin(clear, *projection);
        else
            target->Begin(clear);
    }
    void Finish() { target->Finish(); }

    // Row y counted from the top.
    Rgba Pixel(int x, int y) const
    {
        const auto p = target->Pixel(x, y);
        return {p[0], p[1], p[2], p[3]};
    }

    void ExpectPixel(int x, int y, Rgba expected, int tolerance = 1) const
    {
        const Rgba got = Pixel(x, y);
        EXPECT_NEAR(got.r, expected.r, tolerance) << "at " << x << ", " << y;
        EXPECT_NEAR(got.g, expected.g, tolerance) << "at " << x << ", " << y;
        EXPECT_NEAR(got.b, expected.b, tolerance) << "at " << x << ", " << y;
    }

    void WriteTexture(const std::string& name, const std::vector<std::uint8_t>& rgba, unsigned size,
                      tools::TextureFormat format)
    {
        const auto file = tools::WriteTexture(rgba.data(), size, size, format);
        std::ofstream(m_data / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }

    void FullScreenQuad(Texture* texture, std::uint32_t colour, std::uint32_t alpha)
    {
        Xfm<2, float> placement;
        GfxPrimitives::DrawQuad2D(placement.Identity(), float(kSize), float(kSize), texture, colour, alpha);
    }

    fs::path m_data;
    std::shared_ptr<Gx::ThreadContext> context;
    std::optional<Testing::OffscreenTarget> target;
};

TEST_F(PixelTest, TexturesSampleToTheirTexels)
{
    // 4x4 texels, each its own colour: texel (i, j) is (i x 60, j x 60, 255 - 40 (i + j)).
    std::vector<std::uint8_t> rgba;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            rgba.insert(rgba.end(),
                        {std::uint8_t(i * 60), std::uint8_t(j * 60), std::uint8_t(255 - 40 * (i + j)), 255});
    WriteTexture("texels.texture", rgba, 4, tools::TextureFormat::Rgba8);

    // 8x8 in BC1, one solid colour per 4x4 block, which the format keeps exactly.
    const std::uint8_t blocks[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    std::vector<std::uint8_t> bc(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const auto& colour = blocks[(y / 4) * 2 + x / 4];
            std::memcpy(&bc[(y * 8 + x) * 4], colour, 3);
            bc[(y * 8 + x) * 4 + 3] = 255;
        }
    WriteTexture("blocks.texture", bc, 8, tools::TextureFormat::Bc1);

    {
        const auto texture = GetTextureByName("texels.texture");
        Begin(0x000000);
        FullScreenQuad(texture.Get(), 0xFFFFFF, 255);
        Finish();
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                for (const int inset : {1, 14})
                    ExpectPixel(i * 16 + inset, j * 16 + inset, {i * 60, j * 60, 255 - 40 * (i + j)}, 0);
    }
    {
        const auto texture = GetTextureByName("blocks.texture");
        Begin(0x000000);
        FullScreenQuad(texture.Get(), 0xFFFFFF, 255);
        Finish();
        for (int block = 0; block < 4; ++block) {
            const int x = (block % 2) * 32 + 16, y = (block / 2) * 32 + 16;
            ExpectPixel(x, y, {blocks[block][0], blocks[block][1], blocks[block][2]}, 0);
        }
    }
}

TEST_F(PixelTest, AlphaAndAdditiveBlending)
{
    const GfxPrimitives::GlobalState* shapes = GfxPrimitives::GetGlobalState();
    Xfm<2, float> left, right;
    left.Identity();
    left.basis.m[0][0] = 32;
    left.basis.m[1][1] = 64;
    right = left;
    left.t = {-16, 0};
    right.t = {16, 0};
    Begin(0x204080);
    // Left half: white at alpha 128 over the clear colour. Right half: added to it.
    shapes->quad->Draw2D(left, nullptr, 0xFFFFFF, 128, 0, 2, 0);
    shapes->quad->Draw2D(right, nullptr, 0x402010, 255, 0, 2, TriMesh::kAdditive);
    Finish();
    const auto mix = [](int under) { return (255 * 128 + under * 127) / 255; };
    ExpectPixel(8, 32, {mix(0x20), mix(0x40), mix(0x80)});
    ExpectPixel(48, 32, {0x60, 0x60, 0x90});
}

TEST_F(PixelTest, PrimitiveSphereIsShaded)
{
    const Matrix<4, 4, float> projection = Gx::MakeOrthographic(-2, 2, -2, 2, 0, 10);
    Begin(0x000000, &projection);
    Xfm<3, float> at;
    at.Identity();
    at.t = {0, 0, -5};
    GfxPrimitives::GetGlobalState()->sphere->Draw(at, nullptr, 0xFFFFFF, 255, 0, 4096, 0);
    Finish();
    // 16 pixels a unit: each pixel shows the baked shade of the sphere's normal at its centre
    // (up to the interpolation between vertices).
    const auto shadeAt = [](int x, int y) {
        const float nx = (float(x) + 0.5f - 32.0f) / 16.0f, ny = (32.0f - float(y) - 0.5f) / 16.0f;
        const float nz = std::sqrt(1.0f - nx * nx - ny * ny);
        const float s = std::max((-nx + ny + nz) / std::sqrt(3.0f), 0.0f) * 0.5f + 0.5f;
        const int v = int(std::lround(s * 255));
        return Rgba{v, v, v, 255};
    };
    // The centre faces the viewer, up-left faces the light, down-right faces away.
    for (const auto& [x, y] : {std::pair{32, 32}, std::pair{24, 24}, std::pair{40, 40}, std::pair{20, 44}})
        ExpectPixel(x, y, shadeAt(x, y), 3);
    EXPECT_GT(Pixel(24, 24).r, 245);
    EXPECT_NEAR(Pixel(40, 40).r, 128, 3);
    ExpectPixel(2, 2, {0, 0, 0});
}

TEST_F(PixelTest, DeveloperTextCoversItsGlyph)
{
    const DevText::Font& font = DevText::GetFont(0);
    const auto* image = static_cast<const std::uint8_t*>(BasicDraw::GetDevTextFont0());
    std::uint32_t bitmapTable, bitmap;
    std::memcpy(&bitmapTable, image + 16, 4);
    std::memcpy(&bitmap, image + bitmapTable + 'H' * 4, 4);
    const DevText::Font::Glyph& glyph = font.glyphs['H'];

    Begin(0x000000);
    Xfm<2, float> placement;
    placement.Identity();
    placement.t = {-32, 32};
    DevText::Draw(placement, "H", -1, DevText::kNoWrap, 0, DevText::kAnchorLeft | DevText::kAnchorTop);
    Finish();
    // The glyph's top row lies this far below the block's top.
    const int top = font.ascent + font.characters['H'].drop - glyph.height;
    int covered = 0;
    for (int j = 0; j < glyph.height; ++j)
        for (int i = 0; i < glyph.width; ++i) {
            const int nibble = (image[bitmap + j * ((glyph.width + 1) / 2) + i / 2] >> (4 * (i & 1))) & 15;
            covered += nibble != 0;
            ExpectPixel(i, top + j, {nibble * 17, nibble * 17, nibble * 17}, 2);
        }
    EXPECT_GT(covered, 20);
    ExpectPixel(glyph.width + 4, top + 2, {0, 0, 0}, 0);
}

}  // namespace
}  // namespace Ostrel
